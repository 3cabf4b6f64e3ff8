/*
 * Reads a whole file into memory and reports failures as HRESULTs. The path is converted, then
 * opened through FileDescriptor so that each early return closes it. fstat checks the file's kind
 * and size, and the file is then read until the buffer is full.
 */
#include "imaging/image_file.h"

#include "imaging/imaging_results.h"
#include "win32/windows_paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::imaging {

namespace {

HRESULT ResultOfErrno(int error)
{
    switch (error) {
    case ENOENT: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
    case ENAMETOOLONG: return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EISDIR: return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case ENOMEM: return E_OUTOFMEMORY;
    default: return E_FAIL;
    }
}

// Closes a descriptor it holds, unless it is negative because open failed; it cannot be copied, so
// it is closed only once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

HRESULT ReadImageFile(const wchar_t* path, std::vector<uint8_t>& bytes) noexcept
{
    try {
        const std::optional<std::string> name = path != nullptr ? PosixPath(path) : std::nullopt;
        if (!name) return E_INVALIDARG;

        const FileDescriptor file(open(name->c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) return ResultOfErrno(errno);

        struct stat status {};
        if (fstat(file.get(), &status) != 0) return ResultOfErrno(errno);
        // open succeeds on a directory when reading, so fstat is what rejects it.
        if (S_ISDIR(status.st_mode)) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (!S_ISREG(status.st_mode)) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
        if (status.st_size >= INT_MAX) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

        // The size comes from fstat; growth after that is not read.
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return ResultOfErrno(errno);
            // The file shrank while we read it.
            if (got == 0) return kTruncatedImage;
            done += static_cast<size_t>(got);
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::imaging
