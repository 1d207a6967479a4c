// The exported functions that read a place. A place handle is the current
// place of an engine's gazetteer: it shows whatever that engine found last.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tarvo/api/guard.h"
#include "tarvo/api/handle_registry.h"
#include "tarvo/api/report_texts.h"
#include "tarvo/api/tarvo.h"
#include "tarvo/gazetteer/place.h"

using tarvo::Place;
using tarvo::detail::Guarded;
using tarvo::detail::HandleRegistry;

namespace {

/// Copies at most length - 1 characters, pads with NULs and ends with one.
void CopyText(const std::string& text, char* buffer, int length) {
    if (length < 1) return;
    if (buffer == nullptr) throw std::invalid_argument("no buffer");
    const std::size_t room = static_cast<std::size_t>(length) - 1;
    const std::size_t copied = std::min(text.size(), room);
    std::memcpy(buffer, text.data(), copied);
    std::memset(buffer + copied, 0, room - copied + 1);
}

/// The place behind a handle, or null: these two functions have no report.
const Place* FindPlace(void* handle) noexcept {
    try {
        return &HandleRegistry::Instance().AsPlace(handle);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" TARVO_API void PlaceGetName(void* place, char* buffer, int length) {
    Guarded(tarvo::detail::kReportPlaceGetName,
            [&] { CopyText(HandleRegistry::Instance().AsPlace(place).name, buffer, length); });
}

extern "C" TARVO_API void PlaceGetRegion(void* place, char* buffer, int length) {
    Guarded(tarvo::detail::kReportPlaceGetRegion,
            [&] { CopyText(HandleRegistry::Instance().AsPlace(place).region, buffer, length); });
}

extern "C" TARVO_API int PlaceGetEasting(void* place) {
    const Place* found = FindPlace(place);
    return found == nullptr ? 0 : found->easting;
}

extern "C" TARVO_API int PlaceGetNorthing(void* place) {
    const Place* found = FindPlace(place);
    return found == nullptr ? 0 : found->northing;
}
