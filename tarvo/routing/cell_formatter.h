#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

/// One cell of a mileage chart: the totals of the route between a row place
/// and a column place, in tenths (of the network's distance unit, of a
/// minute).
struct ChartCell {
    std::uint32_t distance = 0;
    std::uint32_t time = 0;
};

/// Turns a chart cell into the text shown for it.
class CellFormatter {
public:
    CellFormatter() = default;
    virtual ~CellFormatter() = default;
    CellFormatter(const CellFormatter&) = delete;
    CellFormatter& operator=(const CellFormatter&) = delete;

    virtual std::string Format(const ChartCell& cell) const = 0;
};

/// The distance in the unit shown, one decimal ("16.1").
class DistanceFormatter : public CellFormatter {
public:
    /// `networkInMiles`: 1 for a network measured in miles; `useMiles`: 1 to
    /// show miles, 0 to show kilometres.
    DistanceFormatter(std::int32_t networkInMiles, std::int32_t useMiles)
        : m_networkInMiles(networkInMiles), m_useMiles(useMiles) {}
    std::string Format(const ChartCell& cell) const override;

private:
    std::int32_t m_networkInMiles;
    std::int32_t m_useMiles;
};

/// The time as hours and minutes rounded to the nearest minute ("2:03").
class TimeFormatter : public CellFormatter {
public:
    std::string Format(const ChartCell& cell) const override;
};

/// The money cost of the trip, two decimals: a fixed amount, an amount per
/// displayed distance unit and one per hour, all in hundredths.
class CostFormatter : public CellFormatter {
public:
    CostFormatter(std::int32_t networkInMiles, std::int32_t useMiles, std::uint32_t fixedCost,
                  std::uint32_t costPerDistance, std::uint32_t costPerHour)
        : m_networkInMiles(networkInMiles),
          m_useMiles(useMiles),
          m_fixedCost(fixedCost),
          m_costPerDistance(costPerDistance),
          m_costPerHour(costPerHour) {}
    std::string Format(const ChartCell& cell) const override;

private:
    std::int32_t m_networkInMiles;
    std::int32_t m_useMiles;
    std::uint32_t m_fixedCost;
    std::uint32_t m_costPerDistance;
    std::uint32_t m_costPerHour;
};

}  // namespace tarvo
