#pragma once

#include <filesystem>
#include <stdexcept>

namespace tarvo::build {

/// The folder a network is to be written in cannot take it.
class xOutputFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Checks, before the long import, that the folder of the definition file
/// exists and takes new files, by making and removing a file in it (asking
/// for permission is no answer for root, nor on a read-only disk).
/// @throws xOutputFolder with the folder and the system's reason.
void CheckOutputFolder(const std::filesystem::path& definitionPath);

}  // namespace tarvo::build
