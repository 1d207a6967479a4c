/*
 * Carries out the same file functions with Win32 handles stored in a NativeFile. Transfers are cut
 * into pieces that fit a 32-bit count and repeated until all bytes are moved or a call fails. A
 * handle has one file pointer, shared by seeking, reading and writing; ReadFromFileAt moves it for
 * a while and puts it back, so another call on the same handle in between would see the wrong
 * position.
 */
#include "tarvo/platform/file_io.h"

#include <algorithm>
#include <limits>

#include <windows.h>

namespace tarvo {

namespace {

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is the value turned
// into kNoFile.
NativeFile FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(handle);
}

// ReadFile and WriteFile take 32-bit counts.
DWORD Chunk(std::size_t left) {
    // The minimum is taken in size_t, before the cast could cut off high bits. With 5368709120
    // bytes left, the first piece is 4294967295 and the second 1073741825.
    return static_cast<DWORD>(std::min<std::size_t>(left, std::numeric_limits<DWORD>::max()));
}

// Seconds between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
// A FILETIME tick is 100 nanoseconds.
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000;

}  // namespace

// All three share flags are given, so others may write, rename or delete the file while it is open
// here.
NativeFile OpenForReading(const std::string& path) noexcept {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
    const HANDLE handle =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    // Only a file on a disk holds records: a device or a pipe is refused.
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return kNoFile;
    }
    return FromHandle(handle);
}

NativeFile CreateForWriting(const std::string& path) noexcept {
    // CREATE_ALWAYS empties a file that exists; while this handle is open, others may open the
    // file for reading but not for writing.
    return FromHandle(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool CloseFile(NativeFile file) noexcept {
    if (file == kNoFile) return false;
    return ::CloseHandle(Handle(file)) != 0;
}

bool SeekFile(NativeFile file, std::uint64_t offset) noexcept {
    // LONGLONG is signed, so a larger offset would turn negative in the cast below.
    if (file == kNoFile || offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) return false;
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    LARGE_INTEGER landed;
    return ::SetFilePointerEx(Handle(file), distance, &landed, FILE_BEGIN) != 0 &&
           static_cast<std::uint64_t>(landed.QuadPart) == offset;
}

std::optional<std::uint64_t> FilePosition(NativeFile file) noexcept {
    if (file == kNoFile) return std::nullopt;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    // Moving by zero from the current place changes nothing but reports where the pointer stands.
    if (::SetFilePointerEx(Handle(file), zero, &position, FILE_CURRENT) == 0) return std::nullopt;
    return static_cast<std::uint64_t>(position.QuadPart);
}

std::optional<std::uint64_t> FileSize(NativeFile file) noexcept {
    LARGE_INTEGER size;
    if (file == kNoFile || ::GetFileSizeEx(Handle(file), &size) == 0) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::int64_t FileModificationTime(NativeFile file) noexcept {
    FILETIME written;
    if (file == kNoFile || ::GetFileTime(Handle(file), nullptr, nullptr, &written) == 0) return 0;
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    // The division drops fractions of a second. For 116444736010000000 ticks it gives 11644473601,
    // which is second 1 after the start of 1970.
    return ticks / kFileTimeTicksPerSecond - kSecondsFrom1601To1970;
}

std::size_t ReadFromFile(NativeFile file, void* buffer, std::size_t size) noexcept {
    if (file == kNoFile) return 0;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        // A call that succeeds with no bytes means the end of the file; without that test the loop
        // would not end.
        if (::ReadFile(Handle(file), out + done, Chunk(size - done), &n, nullptr) == 0 || n == 0) break;
        done += n;
    }
    return done;
}

bool ReadFromFileAt(NativeFile file, std::uint64_t offset, void* buffer, std::size_t size) noexcept {
    // A read at an offset moves the file pointer of a synchronous handle, so
    // the position is put back afterwards, as callers expect of this read.
    const std::optional<std::uint64_t> position = FilePosition(file);
    // FilePosition also answers nothing for kNoFile, so that case needs no check of its own.
    if (!position) return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    bool complete = true;
    while (done < size) {
        const std::uint64_t at = offset + done;
        // The handle was opened without FILE_FLAG_OVERLAPPED, so the structure only supplies the
        // offset and the call still waits for the data. Offset 0x100000010 is split into 0x10 and
        // a high part of 1.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        if (::ReadFile(Handle(file), out + done, Chunk(size - done), &n, &where) == 0 || n == 0) {
            complete = false;
            // Leaves the loop instead of returning, so that the position is restored after a short
            // read too.
            break;
        }
        done += n;
    }
    // SeekFile stands first because && would skip it after a failed read.
    return SeekFile(file, *position) && complete;
}

bool WriteToFile(NativeFile file, const void* bytes, std::size_t size) noexcept {
    if (file == kNoFile) return false;
    const auto* in = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        if (::WriteFile(Handle(file), in + done, Chunk(size - done), &n, nullptr) == 0 || n == 0) return false;
        done += n;
    }
    return true;
}

}  // namespace tarvo
