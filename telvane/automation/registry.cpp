/*
 * Keeps a map of keys and values in a text file that several processes may use at once. Read takes
 * a shared lock and parses the file; Update takes the exclusive lock, then parses, lets the caller
 * change the map, checks the keys, writes a temporary file and renames it over the old one. Parse
 * and Serialise are inverses for maps whose keys pass ValidKey, so a change to quoting or key
 * rules has to be made on both sides. ReadDefault is a lookup on top of Read and parses the whole
 * file on each call.
 */
#include "telvane/automation/registry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace telvane::automation {

namespace {

constexpr const char* kHeader = "TELVANE REGISTRY 1";
// Far beyond any registry this system writes; a bigger file is not ours.
constexpr std::uintmax_t kMaximumFileSize = 16u << 20;

// The cast matters where char is signed: tolower is undefined for negative values other than EOF,
// which bytes above 0x7F would become.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Holds an advisory lock on the registry's lock file for its lifetime.
class FileLock {
public:
    // Waits until the lock is granted. When the file cannot be opened or locked, m_fd ends as -1,
    // which Held reports as false.
    FileLock(const std::string& path, bool exclusive) {
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor; a flock
        // lasts as long as any copy of it is open, so the lock could outlive this object.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            return;
        }
        int result;
        // A signal can interrupt the wait with EINTR, which is no refusal, so the call is
        // repeated.
        do {
            result = ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock() {
        if (m_fd >= 0) {
            ::close(m_fd);  // releases the lock
        }
    }
    // A copy would close the same descriptor a second time, and with it perhaps a file opened
    // since under that number.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Reads the whole file; a missing file is empty. False when the file exists
// but cannot be read, or is absurdly large.
bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // exists gives false both for a missing file, with no error set, and for a failed check,
        // such as a directory that may not be searched; only the first counts as empty.
        return !error;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaximumFileSize) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    // For an empty file this sets the fail bit on contents but not the bad bit on in, so the
    // function still succeeds with an empty text.
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

// Escapes a line break as \n because Parse works line by line and a raw one would cut the value in
// two. The text a"b becomes "a\"b".
std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Reads a quoted text starting at `pos`; leaves `pos` after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::string& text) {
    if (pos >= line.size() || line[pos] != '"') {
        return false;
    }
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) {
                return false;
            }
            const char escaped = line[pos];
            if (escaped == 'n') {
                text += '\n';
            } else if (escaped == '"' || escaped == '\\') {
                text += escaped;
            } else {
                // An escape that Quote does not write makes the whole line malformed instead of
                // being passed through.
                return false;
            }
        } else {
            text += c;
        }
    }
    return false;
}

// Accepts only keys that survive a round trip through a [key] line: a line break inside would
// split the line. A ']' inside is allowed, since Parse strips only the last character. A backslash
// at either end would stand for an empty path element.
bool ValidKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return key.front() != '\\' && key.back() != '\\';
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

}  // namespace

// Orders by lower-cased bytes, and a key that is the beginning of another comes first. The maps
// treat two keys as one when neither is less, so CLSID and clsid share an entry, which keeps the
// spelling inserted first.
bool KeyLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char la = Lower(a[i]);
        const char lb = Lower(b[i]);
        if (la != lb) {
            return static_cast<unsigned char>(la) < static_cast<unsigned char>(lb);
        }
    }
    return a.size() < b.size();
}

// A variable that is set but empty counts as unset and the next choice is tried.
std::string Registry::DefaultPath() {
    if (const char* path = std::getenv("TELVANE_REGISTRY"); path != nullptr && *path != '\0') {
        return path;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::string(config) + "/telvane/registry";
    }
    return HomeDirectory() + "/.config/telvane/registry";
}

Registry::Registry(std::string path) : m_path(std::move(path)) {}

// Stops at the first malformed line. Text without any significant line is well formed and gives an
// empty map, which is how a missing or empty file passes; otherwise the first significant line
// must be the header.
HRESULT Registry::Parse(const std::string& text, RegistryData& data) {
    data.clear();
    std::istringstream in(text);
    std::string line;
    bool headerSeen = false;
    RegistryValues* current = nullptr;
    bool wellFormed = true;
    while (wellFormed && std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line ending in place, and it would spoil
        // the header and ']' comparisons.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (!headerSeen) {
            headerSeen = line == kHeader;
            wellFormed = headerSeen;
            continue;
        }
        if (line.front() == '[') {
            // The size test keeps size() - 2 from wrapping around for a line holding only "[".
            const std::string key = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
            wellFormed = line.back() == ']' && ValidKey(key);
            if (wellFormed) {
                // Creates the key even if no values follow, and a repeated section adds to the
                // first one. The pointer stays valid while later keys are inserted, because map
                // nodes do not move.
                current = &data[key];
            }
            continue;
        }
        std::string name;
        std::string value;
        std::size_t pos = line.front() == '@' ? 1 : 0;
        // The order of the tests carries the position along. For @="x", pos starts at 1 on the
        // '=', moves to 2 for Unquote and ends at 5, the length of the line; anything after the
        // closing quote fails the last test. A quoted name may not be empty, so '@' is the one
        // spelling of the default value. A repeated name keeps the last value.
        wellFormed = current != nullptr && (pos == 1 || (Unquote(line, pos, name) && !name.empty())) &&
                     pos < line.size() && line[pos] == '=' && Unquote(line, ++pos, value) && pos == line.size();
        if (wellFormed) {
            (*current)[name] = std::move(value);
        }
    }
    if (!wellFormed) {
        data.clear();
        return kRegistryRead;
    }
    return kOk;
}

// Writes keys and names in map order. Comments and blank lines of a file are not in the map, so an
// update drops them.
std::string Registry::Serialise(const RegistryData& data) {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [key, values] : data) {
        text += "\n[" + key + "]\n";
        for (const auto& [name, value] : values) {
            text += (name.empty() ? std::string("@") : Quote(name)) + "=" + Quote(value) + "\n";
        }
    }
    return text;
}

bool Registry::DeleteTree(RegistryData& data, const std::string& key) {
    // The trailing backslash limits the match to real subkeys: deleting A\B takes A\B\C but leaves
    // A\BC.
    const std::string prefix = key + "\\";
    bool removed = false;
    // Scans the whole map because a key and its subkeys need not be neighbours: A-B sorts between
    // A and A\C, since '-' comes before the backslash.
    for (auto it = data.begin(); it != data.end();) {
        const std::string& candidate = it->first;
        const bool below = candidate.size() > prefix.size() && !KeyLess{}(candidate.substr(0, prefix.size()), prefix) &&
                           !KeyLess{}(prefix, candidate.substr(0, prefix.size()));
        const bool same = !KeyLess{}(candidate, key) && !KeyLess{}(key, candidate);
        if (same || below) {
            it = data.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

HRESULT Registry::Read(RegistryData& data) const {
    data.clear();
    std::error_code error;
    // Checking first lets a missing registry read as empty without creating a lock file beside it.
    if (!std::filesystem::exists(m_path, error)) {
        return error ? kRegistryRead : kOk;
    }
    const FileLock lock(m_path + ".lock", false);
    std::string text;
    if (!ReadWholeFile(m_path, text)) {
        return kRegistryRead;
    }
    return Parse(text, data);
}

// The change function runs with the exclusive lock held, so it must not call Update on the same
// registry: that call would open the lock file anew and wait forever for this one.
HRESULT Registry::Update(const std::function<HRESULT(RegistryData&)>& change) const {
    const std::filesystem::path path(m_path);
    std::error_code error;
    if (path.has_parent_path()) {
        // The error is not looked at here: without the directory the lock file cannot be opened,
        // and the Held test reports that.
        std::filesystem::create_directories(path.parent_path(), error);
    }
    // Taken before reading, so no other update can slip in between the read and the rename. The
    // lock is on a separate file because the rename puts a new file in the registry's place, and a
    // lock on the old one would no longer exclude anybody.
    const FileLock lock(m_path + ".lock", true);
    if (!lock.Held()) {
        return kRegistryWrite;
    }
    std::string text;
    if (!ReadWholeFile(m_path, text)) {
        return kRegistryRead;
    }
    RegistryData data;
    if (const HRESULT parsed = Parse(text, data); Failed(parsed)) {
        return parsed;  // never overwrite a file we cannot understand
    }
    if (const HRESULT changed = change(data); Failed(changed)) {
        return changed;
    }
    // The change function may have inserted any key, and a bad one would produce a file that Parse
    // then refuses as a whole.
    for (const auto& entry : data) {
        if (!ValidKey(entry.first)) {
            return kRegistryWrite;
        }
    }
    // Only the lock holder writes, so one temporary name is enough.
    const std::string temporary = m_path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Serialise(data);
        // Flushing brings a late write error, such as a full disk, into the stream state before it
        // is tested. The enclosing block closes the file before the rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return kRegistryWrite;
        }
    }
    // The temporary file lies in the same directory because rename cannot cross file systems.
    // Until it succeeds, the old registry stays untouched.
    if (std::rename(temporary.c_str(), m_path.c_str()) != 0) {
        std::filesystem::remove(temporary, error);
        return kRegistryWrite;
    }
    return kOk;
}

HRESULT Registry::ReadDefault(const std::string& key, std::string& value) const {
    RegistryData data;
    if (const HRESULT read = Read(data); Failed(read)) {
        return read;
    }
    const auto found = data.find(key);
    if (found == data.end()) {
        return kClassNotRegistered;
    }
    // The empty name is the one Parse stores for an '@' line. A key without such a line is
    // reported like a missing key.
    const auto defaultValue = found->second.find("");
    if (defaultValue == found->second.end()) {
        return kClassNotRegistered;
    }
    value = defaultValue->second;
    return kOk;
}

}  // namespace telvane::automation
