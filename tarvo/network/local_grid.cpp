/*
 * Turns latitudes and longitudes into 16-bit grid units and back by way of flat metres, measures
 * distances on the sphere, and stores a grid as a small text file. ToGrid rounds what ToFlat gives
 * and FromGrid goes back through FromFlat; both ways need the same origin, reference latitude and
 * scale. Read rebuilds the grid from the keys that Write put down.
 */
#include "tarvo/network/local_grid.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "tarvo/network/measures.h"
#include "tarvo/network/small_text_file.h"

namespace tarvo {

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

std::string FileError(const std::string& action, const std::filesystem::path& path) {
    return "cannot " + action + " " + path.string() + ": " + std::strerror(errno);
}

/// Four lines and their comments; a longer file is no grid file.
constexpr std::size_t kLargestGridFile = 4096;

// Write and Read pick keys by position, so the order must stay: origin latitude and longitude,
// reference latitude, scale.
const char* const kKeys[] = {"origin-latitude", "origin-longitude", "reference-latitude", "metres-per-unit"};

}  // namespace

LocalGrid::LocalGrid(const LatLon& southWest, const LatLon& northEast)
    : m_origin(southWest), m_referenceLatitude((southWest.lat + northEast.lat) / 2.0) {
    const FlatPoint corner = ToFlat(northEast);
    // Coordinates run from 1 to 65535 with rounding, so 65533 units of span
    // always fit.
    const double span = std::max({corner.east, corner.north, 0.0});
    // A span of 200000 m divided by 65533 is 3.05, which rounds up to 4 metres per unit; a small
    // region, or two equal corners, gets 1.
    m_metresPerUnit = std::max(1.0, std::ceil(span / (kLargestCoordinate - 2.0)));
}

LocalGrid::LocalGrid(const LatLon& origin, double referenceLatitude, double metresPerUnit)
    : m_origin(origin), m_referenceLatitude(referenceLatitude), m_metresPerUnit(metresPerUnit) {}

LocalGrid::FlatPoint LocalGrid::ToFlat(const LatLon& point) const {
    return {(point.lon - m_origin.lon) * kRadians * kEarthRadius * std::cos(m_referenceLatitude * kRadians),
            (point.lat - m_origin.lat) * kRadians * kEarthRadius};
}

// Divides by the cosine that ToFlat multiplies by, so the reference latitude must stay off the
// poles.
LatLon LocalGrid::FromFlat(const FlatPoint& point) const {
    return {m_origin.lat + point.north / kEarthRadius / kRadians,
            m_origin.lon + point.east / (kEarthRadius * std::cos(m_referenceLatitude * kRadians)) / kRadians};
}

GridPoint LocalGrid::ToGrid(const LatLon& point) const {
    // At 4 metres per unit, 10 m is 2.5 units, rounds to 3 and becomes 4. Points off the grid land
    // on its edge; clamping before the cast keeps it in range.
    const auto unit = [&](double metres) {
        return static_cast<std::uint16_t>(
            std::clamp(1.0 + std::round(metres / m_metresPerUnit), 1.0, kLargestCoordinate));
    };
    const FlatPoint flat = ToFlat(point);
    return {unit(flat.east), unit(flat.north)};
}

LatLon LocalGrid::FromGrid(GridPoint point) const {
    return FromFlat({(point.easting - 1.0) * m_metresPerUnit, (point.northing - 1.0) * m_metresPerUnit});
}

double LocalGrid::Distance(const LatLon& a, const LatLon& b) { return Distance(a, b, CosLatitude(a), CosLatitude(b)); }

double LocalGrid::Distance(const LatLon& a, const LatLon& b, double cosLatA, double cosLatB) {
    const double sinHalfLat = std::sin((b.lat - a.lat) * kRadians / 2);
    const double sinHalfLon = std::sin((b.lon - a.lon) * kRadians / 2);
    const double h = sinHalfLat * sinHalfLat + cosLatA * cosLatB * sinHalfLon * sinHalfLon;
    // Rounding can lift h a little over 1 for points on opposite sides of the globe, where asin
    // would give NaN.
    return 2.0 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double LocalGrid::CosLatitude(const LatLon& point) { return std::cos(point.lat * kRadians); }

void LocalGrid::Write(const std::filesystem::path& path) const {
    errno = 0;
    std::ofstream file(path, std::ios::trunc);
    if (!file.is_open()) throw xGridFileError(FileError("create grid file", path));
    // Nine significant digits, not decimals: 123.123457 keeps six places, about a tenth of a
    // metre.
    file.precision(9);
    file << "# Local grid of the network: easting = 1 + east metres / metres-per-unit,\n"
         << "# northing = 1 + north metres / metres-per-unit, from the origin, with east\n"
         << "# metres scaled by the cosine of the reference latitude.\n"
         << kKeys[0] << ' ' << m_origin.lat << '\n'
         << kKeys[1] << ' ' << m_origin.lon << '\n'
         << kKeys[2] << ' ' << m_referenceLatitude << '\n'
         << kKeys[3] << ' ' << m_metresPerUnit << '\n';
    file.close();
    if (!file) throw xGridFileError(FileError("write grid file", path));
}

LocalGrid LocalGrid::Read(const std::filesystem::path& path) {
    errno = 0;
    const std::optional<std::string> text = ReadSmallTextFile(path.string(), kLargestGridFile);
    // With errno cleared beforehand, a value here means a system error; otherwise the file was
    // refused for its kind or size.
    if (!text && errno != 0) throw xGridFileError(FileError("read grid file", path));
    if (!text) throw xGridFileError("Grid file " + path.string() + " is not a regular file of at most 4 KB");
    std::istringstream file(*text);
    std::map<std::string, double> values;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        double value = 0.0;
        // A repeated key keeps its last value; lines without a key and a number are skipped.
        if (fields >> key >> value) values[key] = value;
    }
    for (const char* key : kKeys) {
        if (!values.count(key)) throw xGridFileError("Grid file " + path.string() + " has no " + key);
    }
    const double lat = values[kKeys[0]], lon = values[kKeys[1]], reference = values[kKeys[2]];
    const double scale = values[kKeys[3]];
    // Negating the whole range test also refuses NaN, for which each comparison is false.
    if (!(std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0 && std::abs(reference) < 90.0 && scale >= 1.0 &&
          scale < 1e6)) {
        throw xGridFileError("Grid file " + path.string() + " holds a number out of range");
    }
    return LocalGrid({lat, lon}, reference, scale);
}

}  // namespace tarvo
