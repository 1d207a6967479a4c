/*
 * Gives a test a scratch folder, another current directory or a changed environment variable for
 * as long as an object lives, and undoes it in the destructor. The two platform branches supply
 * the same three helpers, so the classes after them need no conditions of their own. The current
 * directory and the environment belong to the whole process, so nested objects have to end in the
 * reverse order of their making.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <process.h>
#endif

namespace tarvo::test {

#ifdef _WIN32
// Windows has neither mkdtemp nor setenv: a folder named after the process
// and a counter (tried until one is new), and _putenv_s, which also sets the
// variable for the system's own environment calls.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    static unsigned counter = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path folder = base / (prefix + std::to_string(::_getpid()) + "-" + std::to_string(++counter));
        // create_directory returns false for a folder that already exists, which sends the loop on
        // to the next number; other failures throw and end it.
        if (std::filesystem::create_directory(folder)) return folder;
    }
}

namespace {
void SetVariable(const char* name, const char* value) { ::_putenv_s(name, value); }
// _putenv_s removes a variable when it is given an empty value.
void RemoveVariable(const char* name) { ::_putenv_s(name, ""); }
}  // namespace
#else
std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the unique part over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return buffer.data();
}

namespace {
void SetVariable(const char* name, const char* value) { ::setenv(name, value, 1); }
void RemoveVariable(const char* name) { ::unsetenv(name); }
}  // namespace
#endif

TempDir::TempDir() : m_path(MakeTemporaryFolder("tarvo-test-")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    const char* previous = std::getenv(name);
    m_hadValue = previous != nullptr;
    // Copied at once, because changing the variable may invalidate the pointer from getenv.
    if (m_hadValue) m_previous = previous;
    if (value != nullptr) {
        SetVariable(name, value);
    } else {
        RemoveVariable(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_hadValue) {
        SetVariable(m_name.c_str(), m_previous.c_str());
    } else {
        RemoveVariable(m_name.c_str());
    }
}

}  // namespace tarvo::test
