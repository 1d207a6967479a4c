#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tarvo::build {

/// A junction control that makes drivers wait, tagged on a way node.
enum class Control { kNone, kTrafficSignals, kStop, kGiveWay, kRoundabout };

/// The speeds at which the network's times are figured: per road class, one
/// speed on open roads and one inside built-up areas (km/h); the time lost
/// at each kind of junction control (seconds); and the share of its speed a
/// road keeps on an unpaved surface.
///
/// The built-in table is what tarvo-build uses without --speeds; a speeds
/// file changes the entries it names and keeps the others.
class SpeedTable {
public:
    /// A speeds file that cannot be read, or a line in it that is not an
    /// entry; the text names the file and, for a bad line, its number.
    class xBadSpeeds : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The road classes, in the order of the table: highway values, and
    /// "ferry" for car ferries.
    static constexpr std::array<const char*, 17> kClasses{
        "motorway",  "motorway_link",  "trunk",    "trunk_link",    "primary",      "primary_link",
        "secondary", "secondary_link", "tertiary", "tertiary_link", "unclassified", "residential",
        "road",      "living_street",  "service",  "track",         "ferry"};

    /// The built-in table.
    static const SpeedTable& Defaults();

    /// The built-in table changed by the entries of a speeds file.
    /// @throws xBadSpeeds when the file cannot be read or a line is wrong.
    static SpeedTable Read(const std::filesystem::path& path);

    /// The built-in table changed by the entries of `text`; `name` names it
    /// in errors.
    /// @throws xBadSpeeds naming the first wrong line.
    static SpeedTable Parse(const std::string& text, const std::string& name);

    /// The speed of a class in km/h, or 0 for a name that is not a class.
    double Speed(const std::string& roadClass, bool builtUp) const;
    /// The time lost at a control, in seconds.
    double Delay(Control control) const;
    /// The share of its speed that a road keeps when unpaved, 0 to 1.
    double UnpavedShare() const { return m_unpavedPercent / 100.0; }

private:
    /// `table` changed by the entries of `text`.
    static SpeedTable ParseOnto(SpeedTable table, const std::string& text, const std::string& name);

    struct ClassSpeeds {
        double open = 0.0;
        double builtUp = 0.0;
    };
    std::array<ClassSpeeds, kClasses.size()> m_speeds{};
    std::array<double, 5> m_delays{};  ///< seconds, by Control
    double m_unpavedPercent = 100.0;
};

}  // namespace tarvo::build
