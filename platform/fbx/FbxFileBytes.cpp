/*
 * Opens a model file without blocking and refuses anything but a regular, non-empty file within
 * kMaxFbxFileBytes. It then copies exactly the caller's size into an anonymous memory file mapped
 * shared, so the bytes are held once and can be handed on as a descriptor. Every failure in Read
 * goes through Release, so no half-built descriptor or mapping outlives it.
 */
#include "fbx/FbxFileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// What a file that is not a regular one is, for the line that names it.
const char* KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Why a file could not be opened or read, in a few words.
const char* FileErrorWords(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    default: return std::strerror(error);
    }
}

// What a test runs between opening the next file and reading it.
std::function<void()>& BeforeNextRead()
{
    static std::function<void()> action;
    return action;
}

}  // namespace

void BeforeNextFbxFileRead(std::function<void()> action) { BeforeNextRead() = std::move(action); }

int OpenFbxFile(const std::string& path, FbxFileStamp& stamp, std::string& reason)
{
    // Without blocking: a pipe with no writer, or a device, would otherwise hold the game here.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        reason = FileErrorWords(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(file, &status) != 0) {
        reason = FileErrorWords(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = KindOfFile(status.st_mode);
    } else if (status.st_size == 0) {
        reason = "empty file";
    } else if (static_cast<uint64_t>(status.st_size) > kMaxFbxFileBytes) {
        // kMaxFbxFileBytes >> 20 is 128, so the reason reads "... larger than the 128 MiB a model
        // file may be".
        reason = std::to_string(status.st_size) + " bytes, larger than the " + std::to_string(kMaxFbxFileBytes >> 20) +
                 " MiB a model file may be";
    } else {
        stamp = StampOpenFile(file, path);
        return file;
    }
    // Every refusal after a successful open closes the descriptor; only the regular-file branch
    // hands it to the caller.
    close(file);
    return -1;
}

bool FbxFileBytes::Read(int file, uint64_t size, bool& complete, std::string& reason)
{
    // Dropping earlier bytes first lets one FbxFileBytes be read again without leaking its
    // previous mapping or descriptor.
    Release();
    complete = false;
    m_descriptor = memfd_create("fbx-file", MFD_CLOEXEC);
    // The memory file must be sized before mapping, since touching a shared mapping past the
    // file's end faults.
    if (m_descriptor < 0 || ftruncate(m_descriptor, static_cast<off_t>(size)) != 0) {
        reason = std::string("cannot hold its bytes: ") + std::strerror(errno);
        Release();
        return false;
    }
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0);
    if (mapped == MAP_FAILED) {
        reason = std::string("cannot hold its bytes: ") + std::strerror(errno);
        Release();
        return false;
    }
    m_data = static_cast<uint8_t*>(mapped);
    m_size = size;
    // The hook is cleared before it runs, so it fires only for this read.
    if (BeforeNextRead()) std::exchange(BeforeNextRead(), nullptr)();
    uint64_t done = 0;
    while (done < size) {
        const ssize_t got = read(file, m_data + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = FileErrorWords(errno);
            Release();
            return false;
        }
        // A zero read before `size` bytes means the file shrank after it was stamped.
        if (got == 0) {
            reason = "cut short while it was read";
            Release();
            return false;
        }
        done += static_cast<uint64_t>(got);
    }
    // One probe byte past `size`: end of file gives complete true; a byte, or a read error, leaves
    // it false while the read still succeeds.
    uint8_t more = 0;
    ssize_t extra;
    while ((extra = read(file, &more, 1)) < 0 && errno == EINTR) {}
    complete = extra == 0;
    return true;
}

void FbxFileBytes::Release()
{
    // m_size is the mapped length munmap needs.
    if (m_data != nullptr) munmap(m_data, m_size);
    if (m_descriptor >= 0) close(m_descriptor);
    m_data = nullptr;
    m_size = 0;
    m_descriptor = -1;
}
