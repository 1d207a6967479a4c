#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "tarvo/network/lat_lon.h"

namespace tarvo {

/// A point of the local grid: 16-bit eastings and northings, both at least 1
/// (0 means "none given" to the gazetteer).
struct GridPoint {
    std::uint16_t easting = 0;
    std::uint16_t northing = 0;
};

/// The local grid of a network: a flat projection of the region (east-west
/// distances scaled by the cosine of the reference latitude) with its origin
/// at the south-west corner and a whole number of metres per unit, chosen as
/// small as lets the region fit in 16 bits. Kept in a sidecar text file
/// beside the network so that later tools can turn grid points back into
/// longitudes and latitudes.
class LocalGrid {
public:
    class xGridFileError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The largest coordinate written; 0 is reserved for "none".
    static constexpr double kLargestCoordinate = 65535.0;

    /// The grid that holds every point between the two corners.
    LocalGrid(const LatLon& southWest, const LatLon& northEast);
    /// A grid with the given numbers, as read from a sidecar file.
    LocalGrid(const LatLon& origin, double referenceLatitude, double metresPerUnit);

    GridPoint ToGrid(const LatLon& point) const;
    LatLon FromGrid(GridPoint point) const;

    /// A point on the grid's flat projection before it is rounded to units:
    /// metres east and north of the origin.
    struct FlatPoint {
        double east = 0.0;
        double north = 0.0;
    };
    FlatPoint ToFlat(const LatLon& point) const;
    LatLon FromFlat(const FlatPoint& point) const;

    /// Metres between two points, on the sphere.
    static double Distance(const LatLon& a, const LatLon& b);
    /// The same from the cosines of the two latitudes (CosLatitude): a walk
    /// along a line then takes each point's cosine once, not twice.
    static double Distance(const LatLon& a, const LatLon& b, double cosLatA, double cosLatB);
    static double CosLatitude(const LatLon& point);

    const LatLon& Origin() const { return m_origin; }
    double ReferenceLatitude() const { return m_referenceLatitude; }
    double MetresPerUnit() const { return m_metresPerUnit; }

    /// Writes the sidecar file. @throws xGridFileError when it cannot be written.
    void Write(const std::filesystem::path& path) const;
    /// Reads a sidecar file. @throws xGridFileError naming the file when it is
    /// missing or a number is missing or out of range.
    static LocalGrid Read(const std::filesystem::path& path);

private:
    LatLon m_origin;
    double m_referenceLatitude = 0.0;
    double m_metresPerUnit = 1.0;
};

}  // namespace tarvo
