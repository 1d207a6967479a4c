#include "tools/output/replaced_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "tools/output/output_error.h"
#include "tools/output/target_path.h"

namespace tarvo::output {

namespace {

namespace fs = std::filesystem;

// Tries at most this many temporary names before giving up: each is new and
// random, so a second one is taken only when another writer is at work.
constexpr int kNameTries = 16;

std::string Message(const std::string& kind, const std::string& target, int error) {
    return "cannot write the " + kind + " " + target + ": " + std::strerror(error);
}

/// ".NAME.part-XXXXXXXX.EXT" beside the target: hidden, and still ending in
/// the target's extension for writers that choose the format by it.
std::string TemporaryName(const std::string& target, std::mt19937& random) {
    const fs::path path(target);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string name = "." + path.stem().string() + ".part-" + suffix + path.extension().string();
    return (path.parent_path() / name).string();
}

/// Refuses what is never written and what may not be; 0 when the target
/// may be written.
int Refusal(const std::string& target, TargetKind kind) {
    switch (kind) {
        case TargetKind::kMissing:
            return 0;
        case TargetKind::kFolder:
            return EISDIR;
        case TargetKind::kRegular:
        case TargetKind::kOther:
            return WritePermission(target);
    }
    return 0;
}

}  // namespace

void ReplacedFile::CheckWritable(const std::string& target, const std::string& kind) {
    const TargetKind found = KindOf(target);
    if (const int refused = Refusal(target, found); refused != 0) throw OutputError(Message(kind, target, refused));
    // The folder must take the temporary file.
    if (found == TargetKind::kMissing || found == TargetKind::kRegular) const ReplacedFile probe(target, kind);
}

ReplacedFile::ReplacedFile(std::string target, std::string kind, Mode mode)
    : m_target(std::move(target)), m_kind(std::move(kind)), m_mode(mode) {
    const TargetKind found = KindOf(m_target);
    if (const int refused = Refusal(m_target, found); refused != 0) Fail(refused);
    if (found == TargetKind::kOther) {
        m_inPlace = true;
        m_path = m_target;
        return;
    }
    m_replacesFile = found == TargetKind::kRegular;
    std::mt19937 random(std::random_device{}());
    int error = EEXIST;
    for (int i = 0; i < kNameTries && error == EEXIST; ++i) {
        m_path = TemporaryName(m_target, random);
        error = CreateNew(m_path);
    }
    if (error != 0) {
        m_finished = true;
        throw OutputError(Message(m_kind, m_target, error));
    }
}

ReplacedFile::~ReplacedFile() {
    if (m_finished) return;
    m_stream.close();
    if (!m_inPlace) std::remove(m_path.c_str());
}

std::ostream& ReplacedFile::Stream() {
    if (!m_stream.is_open()) {
        std::ios::openmode how = std::ios::out | std::ios::trunc;
        if (m_mode == Mode::kBinary) how |= std::ios::binary;
        m_stream.open(m_path, how);
        if (!m_stream.is_open()) Fail(errno);
    }
    return m_stream;
}

void ReplacedFile::Commit() {
    if (m_stream.is_open()) {
        m_stream.close();
        if (m_stream.fail()) Fail(errno != 0 ? errno : EIO);
    }
    if (m_inPlace) {
        m_finished = true;
        return;
    }
    if (m_replacesFile) {
        // The new file is the old one's successor: it keeps its permissions.
        std::error_code ignored;
        fs::permissions(m_path, fs::status(m_target, ignored).permissions(), ignored);
    }
    if (const int error = FlushToDisk(m_path); error != 0) Fail(error);
    if (const int error = MoveOver(m_path, m_target); error != 0) Fail(error);
    m_finished = true;
}

void ReplacedFile::Fail(int error) {
    m_stream.close();
    if (!m_inPlace && !m_path.empty()) std::remove(m_path.c_str());
    m_finished = true;
    throw OutputError(Message(m_kind, m_target, error));
}

}  // namespace tarvo::output
