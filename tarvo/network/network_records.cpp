/*
 * Converts node and link records between the 16-bit layout of narrow files and the 32-bit one kept
 * in memory.
 */
#include "tarvo/network/network_records.h"

namespace tarvo {

NodeRecord Widened(const NarrowNodeRecord& record) {
    return {record.firstLink, record.nodeReserved1, record.nodeReserved2, record.nodeFlags, 0};
}

LinkRecord Widened(const NarrowLinkRecord& record) {
    // A ban's words need spreading out: from node 5 and to node 9 become distance 5, time 0, limit
    // 9, road 0. Copied field by field, BanFromNode would give 5 + 9 * 65536 = 589829.
    if (record.toNode == 0) return LinkRecord::Ban(record.distance, record.time, record.limit, record.road);
    return {record.toNode, record.distance, record.time, record.limit, record.road, record.attributes, record.flags};
}

NarrowNodeRecord Narrowed(const NodeRecord& record) {
    // The cast keeps only the low 16 bits, so firstLink must not exceed 65535.
    return {static_cast<std::uint16_t>(record.firstLink), record.nodeReserved1, record.nodeReserved2, record.nodeFlags};
}

NarrowLinkRecord Narrowed(const LinkRecord& record) {
    if (record.IsBan()) {
        return {0,
                static_cast<std::uint16_t>(record.BanFromNode()),
                static_cast<std::uint16_t>(record.BanToNode()),
                record.BanRoadIn(),
                record.BanRoadOut(),
                0,
                0};
    }
    return {static_cast<std::uint16_t>(record.toNode),
            record.distance,
            record.time,
            record.limit,
            record.road,
            record.attributes,
            record.flags};
}

}  // namespace tarvo
