#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/road_naming.h"

namespace tarvo {

/// The road names file: names of up to 8 characters, numbered from 1 (the
/// name code). Code 0 is "no name".
///
/// @throws xoutofrange<unsigned short> "Road ID code" from Valid and GetEntry
///         for a code above the count.
/// @throws std::logic_error from LoadNames when the file cannot be read.
class RoadNameTable : public RoadNaming {
public:
    static constexpr std::size_t kRecordSize = 9;

    std::uint16_t FindByName(const std::string& name) const override;
    std::uint16_t Valid(std::uint16_t code) const override;
    bool LookupName(const std::string& name, RoadEntry& entry) const override;
    bool GetEntry(std::uint16_t code, RoadEntry& entry) const override;
    std::uint32_t Count() const override { return m_count; }
    virtual bool LoadNames(const std::string& fileName);

protected:
    /// The name of code c (1 to C), at most 8 characters of its 9 bytes.
    std::string NameOf(std::uint16_t code) const;
    void CheckCode(std::uint16_t code) const;

private:
    std::vector<char> m_names;  ///< 9 bytes per name
    std::uint32_t m_count = 0;
};

}  // namespace tarvo
