/*
 * Implements read-only file access and path queries of the Win32 API on POSIX calls.
 * WithExistingPath turns a wide Windows name into a POSIX path and runs an operation on it. When
 * the operation reports ENOENT it is retried on a spelling found without regard to case, the way
 * Windows finds names. errno values are mapped to Win32 error codes. CreateFile2 wraps the
 * descriptor in a File kernel object that ReadFile and GetFileInformationByHandleEx use and
 * CloseHandle destroys. A one-shot hook lets a test act inside the next ReadFile that reads
 * anything.
 */
#include "testing/win32_seams.h"
#include "unimplemented.h"
#include "win32/kernel_object.h"
#include "win32/windows_paths.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one open descriptor and closes it when destroyed. Copying is deleted so the descriptor is
// never closed twice.
class File final : public platform::KernelObject {
public:
    explicit File(int descriptor) : descriptor_(descriptor) {}
    ~File() override { close(descriptor_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int Descriptor() const { return descriptor_; }

private:
    const int descriptor_;
};

// Set by BeforeNextFileRead and consumed by the first ReadFile that gets as far as reading.
std::function<void()> g_beforeNextRead;

File* FileFromHandle(HANDLE handle)
{
    return dynamic_cast<File*>(platform::ObjectFromHandle(handle));
}

// Only A to Z are folded. Bytes of multi-byte UTF-8 characters pass through unchanged, so "É" and
// "é" do not match.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// The single entry of a directory whose name matches without regard to (ASCII) case; none when
// there is no such entry or several (then the name is ambiguous, as it cannot be on Windows).
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name)
{
    // An empty directory means the first component of a relative path, so the current directory is
    // listed.
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    // The scan continues past the first match so that duplicates can be counted. Looking for
    // "DATA" where both "Data" and "data" exist gives 2 matches and no result.
    while (const dirent* entry = readdir(listing)) {
        if (SameIgnoringAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            ++matches;
        }
    }
    closedir(listing);
    return matches == 1 ? found : std::nullopt;
}

// Windows file names ignore case, Linux's do not: a path that does not exist as spelled is looked
// up component by component, taking each spelling as it is when it exists.
std::optional<std::string> ResolveIgnoringCase(const std::string& path)
{
    // An absolute path keeps its leading slash; a relative one is built up from an empty string.
    std::string resolved = path.starts_with('/') ? "/" : "";
    size_t start = 0;
    // The loop runs while start <= size so the component after the last slash is handled too. For
    // "a/b" the components are "a" (start becomes 2), then "b" (start becomes 4, past the size of
    // 3, which ends the loop).
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view component(path.data() + start, end - start);
        start = end + 1;
        // Empty components from doubled or trailing slashes are skipped, so "a//b" resolves like
        // "a/b".
        if (component.empty()) continue;
        std::string directory = resolved;
        if (!directory.empty() && !directory.ends_with('/')) directory += '/';
        const std::string exact = directory + std::string(component);
        struct stat status {};
        // "." and ".." are kept as they are without any lookup. lstat is used so that a symbolic
        // link whose target is missing still counts as the existing spelling.
        if (component == "." || component == ".." || lstat(exact.c_str(), &status) == 0) {
            resolved = exact;
            continue;
        }
        const std::optional<std::string> entry = FindEntryIgnoringCase(directory, component);
        // If any single component cannot be found, the whole path fails.
        if (!entry) return std::nullopt;
        resolved = directory + *entry;
    }
    return resolved;
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A missing file in an existing directory is "file not found"; a missing directory on the way
// is "path not found".
DWORD MissingFileError(const std::string& path)
{
    // A name with no slash is looked for in the current directory, which exists, so the error is
    // "file not found". For "/x" the parent is "/"; for "dir/x" it is "dir".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (IsDirectory(parent)) return ERROR_FILE_NOT_FOUND;
    // The parent may exist only under another case: with "data/" present, "DATA/missing.bin" gives
    // ERROR_FILE_NOT_FOUND, while "nodir/missing.bin" gives ERROR_PATH_NOT_FOUND.
    const std::optional<std::string> resolvedParent = ResolveIgnoringCase(parent);
    return resolvedParent && IsDirectory(*resolvedParent) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    // ENOTDIR arises when a file stands where the path needs a directory, and ELOOP when there are
    // too many symbolic links; both mean the path cannot be followed.
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_READ_FAULT;
    // Any errno not listed here becomes the generic failure.
    default: return ERROR_GEN_FAILURE;
    }
}

// Sets the last error and returns the failure value of the handle-returning functions.
HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Runs `use` on the path as spelt, then, when nothing is there, on its spelling found ignoring
// case; `use` returns 0 or an errno value. On failure the last error says why, as Windows would.
template <typename Use>
bool WithExistingPath(LPCWSTR fileName, Use&& use)
{
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A name that cannot be converted gives no value, and is treated as "file not found".
    const std::optional<std::string> posixPath = platform::PosixPath(fileName);
    // A name that stands for no bytes names no file here.
    if (!posixPath) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const std::string& path = *posixPath;
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // use runs once, or a second time on the resolved spelling, but only when the first attempt
    // gave ENOENT and case resolution found a path. Its side effects, such as the opened
    // descriptor, come from the last run.
    int error = use(path);
    if (error == ENOENT) {
        // If resolution fails, the error stays ENOENT and falls through to the missing-file
        // branch.
        if (const std::optional<std::string> resolved = ResolveIgnoringCase(path)) error = use(*resolved);
        if (error == ENOENT) {
            // The error code is worked out from the path as it was spelt, not from any resolved
            // spelling.
            SetLastError(MissingFileError(path));
            return false;
        }
    }
    if (error != 0) SetLastError(ErrorFromErrno(error));
    return error == 0;
}

}  // namespace

HANDLE CreateFile2(LPCWSTR fileName, DWORD desiredAccess, DWORD, DWORD creationDisposition,
                   LPCREATEFILE2_EXTENDED_PARAMETERS parameters)
{
    // The checks run before any path conversion, so a bad structure size fails with
    // ERROR_INVALID_PARAMETER even when the name does not exist.
    if (fileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (parameters != nullptr && parameters->dwSize != sizeof(CREATEFILE2_EXTENDED_PARAMETERS)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Only reading existing files is needed; sharing modes have no meaning on Linux.
    if ((desiredAccess & ~GENERIC_READ) != 0 || creationDisposition != OPEN_EXISTING) {
        platform::ReportUnimplemented("win32", "CreateFile2",
                                      "opening for anything but reading an existing file is not implemented");
        return Fail(ERROR_NOT_SUPPORTED);
    }
    const DWORD flags = parameters != nullptr ? parameters->dwFileFlags : 0;
    if ((flags & FILE_FLAG_OVERLAPPED) != 0) {
        platform::ReportUnimplemented("win32", "CreateFile2", "FILE_FLAG_OVERLAPPED is not implemented");
        return Fail(ERROR_NOT_SUPPORTED);
    }

    int descriptor = -1;
    const bool opened = WithExistingPath(fileName, [&](const std::string& path) {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        return descriptor < 0 ? errno : 0;
    });
    // WithExistingPath has already set the last error.
    if (!opened) return INVALID_HANDLE_VALUE;

    struct stat status {};
    // An O_RDONLY open of a directory succeeds on Linux, so directories are refused only after the
    // open. A failed fstat also gives ERROR_ACCESS_DENIED.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        // Windows refuses to open a directory as a file.
        close(descriptor);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // These are only hints; the results of posix_fadvise are not checked.
    if ((flags & FILE_FLAG_SEQUENTIAL_SCAN) != 0) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    if ((flags & FILE_FLAG_RANDOM_ACCESS) != 0) posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    // The handle is the File pointer, upcast for the same reason as in CreateEventW.
    return static_cast<platform::KernelObject*>(new File(descriptor));
}

BOOL GetFileInformationByHandleEx(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info, DWORD size)
{
    File* file = FileFromHandle(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The information class is checked before the buffer, so a wrong class fails with
    // ERROR_NOT_SUPPORTED even when info is null.
    if (infoClass != FileStandardInfo) {
        platform::ReportUnimplemented("win32", "GetFileInformationByHandleEx",
                                      "an information class other than FileStandardInfo is not implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (info == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (size < sizeof(FILE_STANDARD_INFO)) {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    struct stat status {};
    if (fstat(file->Descriptor(), &status) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    auto* standard = static_cast<FILE_STANDARD_INFO*>(info);
    // st_blocks counts 512-byte units, so 8 blocks are reported as an allocation of 4096 bytes.
    standard->AllocationSize.QuadPart = static_cast<int64_t>(status.st_blocks) * 512;
    standard->EndOfFile.QuadPart = status.st_size;
    standard->NumberOfLinks = static_cast<DWORD>(status.st_nlink);
    standard->DeletePending = 0;
    // Every File comes from CreateFile2, which refuses directories, so this is 0 for them.
    standard->Directory = S_ISDIR(status.st_mode) ? 1 : 0;
    return TRUE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    // The count is cleared before any check, so each early failure reports 0 bytes read.
    if (bytesRead != nullptr) *bytesRead = 0;
    File* file = FileFromHandle(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped != nullptr) {
        platform::ReportUnimplemented("win32", "ReadFile", "an OVERLAPPED read is not implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A synchronous read must report how much it read.
    if (bytesRead == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A zero-length read succeeds before the buffer check and does not run the hook.
    if (bytesToRead == 0) return TRUE;
    // A read into no memory fails instead of faulting, as on Windows.
    if (buffer == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (g_beforeNextRead) {
        // The hook is moved out and cleared before it runs, so a ReadFile made inside the action
        // does not run it again. The action may also install a new hook for a later read.
        std::function<void()> action = std::move(g_beforeNextRead);
        g_beforeNextRead = nullptr;
        action();
    }
    // A synchronous read returns all that was asked for unless the file ends first.
    auto* bytes = static_cast<uint8_t*>(buffer);
    DWORD total = 0;
    // Short reads are repeated. Asking for 10000 bytes when 6000 remain gives one read of 6000,
    // then 0 at end of file, and the call returns TRUE with 6000. EINTR is retried.
    while (total < bytesToRead) {
        const ssize_t count = read(file->Descriptor(), bytes + total, bytesToRead - total);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            *bytesRead = total;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (count == 0) break;
        // The cast cannot truncate, because count is at most bytesToRead - total.
        total += static_cast<DWORD>(count);
    }
    *bytesRead = total;
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    struct stat status {};
    const bool found = WithExistingPath(fileName, [&](const std::string& path) {
        return stat(path.c_str(), &status) == 0 ? 0 : errno;
    });
    if (!found) return INVALID_FILE_ATTRIBUTES;
    // Only the directory or normal attribute is reported; read-only and hidden are never set.
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

namespace {

FILETIME FileTimeOf(const timespec& time)
{
    // Seconds from 1601 to 1970, the start of Linux's clock.
    constexpr uint64_t kSecondsBefore1970 = 11644473600ull;
    // FILETIME counts 100-nanosecond ticks. The Unix epoch (tv_sec 0) becomes 116444736000000000
    // ticks, which is split into low and high DWORDs.
    const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + kSecondsBefore1970) * 10000000ull +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID information)
{
    // The level and buffer are checked before the path is touched.
    if (infoLevel != GetFileExInfoStandard || information == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat status {};
    const bool found = WithExistingPath(fileName, [&](const std::string& path) {
        return stat(path.c_str(), &status) == 0 ? 0 : errno;
    });
    if (!found) return FALSE;
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // st_ctim is the time of the inode's last status change, and it is what is reported as the
    // creation time.
    data->ftCreationTime = FileTimeOf(status.st_ctim);
    data->ftLastAccessTime = FileTimeOf(status.st_atim);
    data->ftLastWriteTime = FileTimeOf(status.st_mtim);
    // A directory reports size 0 whatever st_size holds.
    const uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName)
{
    // chdir changes the whole process's working directory, which every relative path resolved
    // afterwards depends on, including the "." that FindEntryIgnoringCase lists.
    return WithExistingPath(pathName, [](const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; })
               ? TRUE
               : FALSE;
}

namespace platform::testing {

// A new action replaces any pending one, and passing nullptr clears the hook.
void BeforeNextFileRead(std::function<void()> action) { g_beforeNextRead = std::move(action); }

}  // namespace platform::testing
