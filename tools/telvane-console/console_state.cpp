/*
 * Converts the console's saved state to bytes and back through a Qt data stream. The layout is a
 * magic number and version, the control's own bytes, the next trunk number, a line count and then
 * the lines. Encoding and decoding must keep the same order and integer widths. Decoding checks
 * each part before using it and gives either a whole state or nothing.
 */
#include "tools/telvane-console/console_state.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

namespace telvane::console {

namespace {

// "TVCS" and the layout's version.
constexpr quint32 kMagic = 0x54564353;
// Decode accepts this exact number only, so a change of layout needs a new one.
constexpr quint32 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// Idle, ringing, active, on hold: the statuses the console reports.
constexpr int kHighestStatus = 3;
// Equals ConsoleWindow::kFirstTrunk, where the numbering starts; the two must change together.
constexpr int kLowestTrunk = 31;
constexpr int kHighestTrunk = 9999;

// Both directions call this before the first value, as the stream version and byte order decide
// how strings and numbers are laid out.
void Prepare(QDataStream& stream) {
    stream.setVersion(kStreamVersion);
    stream.setByteOrder(QDataStream::LittleEndian);
}

}  // namespace

std::vector<std::uint8_t> ConsoleState::Encode() const {
    QByteArray buffer;
    {
        QDataStream out(&buffer, QIODevice::WriteOnly);
        Prepare(out);
        out << kMagic << kVersion;
        out << QByteArray(reinterpret_cast<const char*>(control.data()), static_cast<qsizetype>(control.size()));
        out << static_cast<qint32>(nextTrunk) << static_cast<quint32>(lines.size());
        for (const ConsoleLine& line : lines) {
            out << QString::fromStdString(line.trunk) << QString::fromStdString(line.caller)
                << QString::fromStdString(line.extension) << static_cast<qint32>(line.status)
                << static_cast<qint32>(line.priority);
        }
    }
    return {buffer.begin(), buffer.end()};
}

std::optional<ConsoleState> ConsoleState::Decode(const std::vector<std::uint8_t>& bytes) {
    // fromRawData does not copy: the buffer borrows the caller's bytes, which outlive it because
    // both are used only within this call.
    const QByteArray buffer =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QDataStream in(buffer);
    Prepare(in);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) {
        return std::nullopt;
    }
    QByteArray control;
    qint32 nextTrunk = 0;
    quint32 count = 0;
    in >> control >> nextTrunk >> count;
    // Each line takes at least its three text lengths and two numbers.
    if (in.status() != QDataStream::Ok || nextTrunk < kLowestTrunk || nextTrunk > kHighestTrunk ||
        count > static_cast<quint64>(in.device()->bytesAvailable()) / 20) {
        return std::nullopt;
    }
    // The count is now bounded by the input: with 40 bytes left, at most 40 / 20 = 2 lines pass,
    // so a damaged count cannot start a huge loop.
    ConsoleState state;
    state.control.assign(control.begin(), control.end());
    state.nextTrunk = nextTrunk;
    for (quint32 i = 0; i < count; ++i) {
        QString trunk, caller, extension;
        qint32 status = 0;
        qint32 priority = 0;
        in >> trunk >> caller >> extension >> status >> priority;
        // The console numbers its trunks itself and picks callers by number.
        bool numbered = false;
        // ConsoleWindow::Ring later runs std::stoi on this text and subtracts the first trunk to
        // index its callers, so it must be a number of at least 31. With nextTrunk 34, trunks 31
        // to 33 pass.
        const int number = trunk.toInt(&numbered);
        if (in.status() != QDataStream::Ok || status < 0 || status > kHighestStatus || !numbered ||
            number < kLowestTrunk || number >= nextTrunk) {
            return std::nullopt;
        }
        state.lines.push_back({trunk.toStdString(), caller.toStdString(), extension.toStdString(), status, priority});
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return state;
}

}  // namespace telvane::console
