#include "tools/tarvo-build/network_switch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "tarvo/network/network_manifest.h"
#include "tools/netwriter/file_error.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/output_folder.h"

namespace tarvo::build {

namespace {

namespace fs = std::filesystem;

/// Every file a network may have beside its definition. Files of these
/// kinds that the old network had and the new one lacks (a geometry file,
/// a hierarchy) are removed when the new one is put in place.
constexpr std::array<const char*, 15> kExtensions = {"NET", "NOD", "LNK", "RNS", "RNM", "IMP", "GAZ", "GDX",
                                                     "TXT", "TDX", "TOK", "GRD", "GEO", "MAN", "CCH"};
constexpr char kStagingSuffix[] = ".build";
/// The stop signals a user or a service manager sends; each removes the
/// staging folder before the program ends as the signal asks.
constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

/// The staging folder's files and the folder itself, as plain strings the
/// stop handler can take without allocating.
std::vector<std::string> g_stagedPaths;
std::array<struct sigaction, kStopSignals.size()> g_previousActions{};

extern "C" void RemoveStagingAndStop(int signal) {
    // Only unlink and rmdir here: both are safe inside a signal handler.
    // The files, then the folder, which comes last.
    for (std::size_t i = 0; i + 1 < g_stagedPaths.size(); ++i) ::unlink(g_stagedPaths[i].c_str());
    if (!g_stagedPaths.empty()) ::rmdir(g_stagedPaths.back().c_str());
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::string NewStamp() {
    std::random_device random;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const std::uint64_t value =
        (static_cast<std::uint64_t>(random()) << 32 ^ random()) ^ now ^ static_cast<std::uint64_t>(::getpid()) << 48;
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

[[noreturn]] void Fail(const std::string& action, const fs::path& path, int error = errno) {
    throw xOutputFolder(netwriter::FileError(action, path, error));
}

/// Flushes a file or a folder to the disk.
void Flush(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) Fail("open", path);
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        Fail("flush", path, error);
    }
    ::close(descriptor);
}

void WriteFlushed(const fs::path& path, const std::string& text) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) Fail("create", path);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(descriptor);
            Fail("write", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) Fail("write", path);
}

void Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("put in place", to);
}

/// A rename in the switch: a reader that opened the network meanwhile may
/// have completed the switch and moved the file in already.
void RenameUnlessMoved(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) Fail("put in place", to);
}

/// Holds the stop signals back while the files are switched, so that a
/// polite stop never cuts the switch short; one that came meanwhile takes
/// effect when this ends.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kStopSignals) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &m_before);
    }
    ~StopSignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t m_before{};
};

}  // namespace

std::string NetworkSwitch::StagingName(const fs::path& definitionPath, const std::string& stamp) {
    return NetworkManifest::StagingFolderName(definitionPath.filename().string(), stamp);
}

NetworkSwitch::NetworkSwitch(const fs::path& definitionPath, bool overwrite)
    : m_definition(definitionPath),
      m_folder(definitionPath.has_parent_path() ? definitionPath.parent_path() : fs::path(".")),
      m_stamp(NewStamp()),
      m_staging(m_folder / StagingName(definitionPath, m_stamp)) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_definition, error);
    if (fs::exists(status) && !overwrite) {
        throw xOutputFolder(m_definition.string() +
                            " exists already; give --overwrite to replace that network (the old one stays whole "
                            "until the new one is complete)");
    }
    if (fs::exists(status) && !fs::is_regular_file(fs::status(m_definition, error))) {
        throw xOutputFolder(m_definition.string() + " exists and is not a network definition file; it is left alone");
    }
    Recover();
    if (!fs::create_directory(m_staging, error)) Fail("make the folder", m_staging, error.value());

    g_stagedPaths.clear();
    for (const char* extension : kExtensions)
        g_stagedPaths.push_back(netwriter::SiblingFile(StagedDefinition(), extension).string());
    // The hierarchy's writer writes beside its file first.
    g_stagedPaths.push_back(netwriter::SiblingFile(StagedDefinition(), "CCH").string() + ".part");
    g_stagedPaths.push_back(m_staging.string());
    struct sigaction action {};
    action.sa_handler = RemoveStagingAndStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &action, &g_previousActions[i]);
}

NetworkSwitch::~NetworkSwitch() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &g_previousActions[i], nullptr);
    // Once the manifest is in place, what is still staged is the network's
    // own, for the first open or the next build to move in.
    std::error_code ignored;
    if (!m_switched) fs::remove_all(m_staging, ignored);
}

void NetworkSwitch::Recover() const {
    const fs::path manifestPath = netwriter::SiblingFile(m_definition, "MAN");
    try {
        // Killed inside its switch: what is still staged belongs to the
        // network the manifest in place describes.
        if (const std::optional<NetworkManifest> manifest = NetworkManifest::Read(manifestPath.string()))
            manifest->CompleteSwitch(m_folder.string() + "/", m_definition.filename().string());
    } catch (const NetworkManifest::xManifestError&) {
        // A damaged manifest completes nothing; the build replaces it.
    }
    const std::string prefix = "." + m_definition.filename().string() + ".";
    std::error_code error;
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + sizeof kStagingSuffix - 1 && name.starts_with(prefix) &&
            name.ends_with(kStagingSuffix)) {
            left.push_back(entry.path());
        }
    }
    for (const fs::path& staging : left) fs::remove_all(staging, error);
}

void NetworkSwitch::Commit() {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_staging, error)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    if (error) Fail("read the folder", m_staging, error.value());
    std::sort(names.begin(), names.end());
    const std::string manifestName = netwriter::SiblingFile(m_definition, "MAN").filename().string();
    std::vector<NetworkManifest::Entry> entries;
    for (const std::string& name : names) {
        const fs::path staged = m_staging / name;
        Flush(staged);
        std::optional<NetworkManifest::Entry> measured = NetworkManifest::Measure(staged.string());
        if (!measured) Fail("read back", staged);
        measured->name = name;
        entries.push_back(*measured);
        // A folder in the way would stop the switch half done.
        if (fs::is_directory(fs::symlink_status(m_folder / name, error)))
            throw xOutputFolder((m_folder / name).string() + " is a folder; the network's file cannot replace it");
    }
    const fs::path stagedManifest = m_staging / manifestName;
    WriteFlushed(stagedManifest, NetworkManifest(m_stamp, entries).Text());
    Flush(m_staging);

    const StopSignalsHeld held;
    // The manifest first: from here on the new network is the network, and a
    // kill before the last rename is completed by the next build.
    Rename(stagedManifest, m_folder / manifestName);
    m_switched = true;
    g_stagedPaths.clear();
    // On the disk before any file is moved: after a power cut the manifest
    // in place names the staging folder that holds what was not moved yet.
    Flush(m_folder);
    for (const std::string& name : names) RenameUnlessMoved(m_staging / name, m_folder / name);
    const std::set<std::string> written(names.begin(), names.end());
    for (const char* extension : kExtensions) {
        const fs::path old = netwriter::SiblingFile(m_definition, extension);
        if (old.filename() != manifestName && written.count(old.filename().string()) == 0) fs::remove(old, error);
    }
    Flush(m_folder);
    fs::remove_all(m_staging, error);
}

}  // namespace tarvo::build
