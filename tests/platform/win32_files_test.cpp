/*
 * Exercises Win32 file calls on Linux against a temporary directory: opening, attributes, the
 * working directory, the program's own path and reading. FilesTest writes three files before each
 * test, one of them under a directory whose name is not UTF-8. PathOf joins that directory to a
 * relative path written the Windows way. Cases check that either separator and any letter case
 * reach the files on disk, and that failures set the Win32 error the Windows calls report. Tests
 * that change state the whole process shares, such as the working directory or a file beside the
 * program, restore it.
 */
#include "support/temporary_directory.h"
#include "support/win32_test.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

class FilesTest : public Win32Test {
protected:
    void SetUp() override
    {
        // The base set-up runs first, before any file is written.
        Win32Test::SetUp();
        directory_.Write("Data/Shader.cso", "0123456789");
        directory_.Write("Data/empty.bin", "");
        // 0xFF is not UTF-8, so this directory is reached through the escaped name U+DCFF.
        directory_.Write("Bad\xFFname/Shader.cso", "0123456789");
    }

    // Joined with '/', while the cases often use '\\', so every open also takes a path with both
    // separators.
    std::wstring PathOf(const std::wstring& relative) const { return directory_.Path().wstring() + L"/" + relative; }

    // Opens an existing file for sequential reading. On failure it gives INVALID_HANDLE_VALUE,
    // with the reason in the last error.
    static HANDLE Open(const std::wstring& path)
    {
        CREATEFILE2_EXTENDED_PARAMETERS parameters{sizeof(parameters), FILE_ATTRIBUTE_NORMAL, FILE_FLAG_SEQUENTIAL_SCAN,
                                                   0, nullptr, nullptr};
        return CreateFile2(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &parameters);
    }

    TemporaryDirectory directory_;
};

// The path as text, for the message of a failed case.
std::string Shown(const wchar_t* path)
{
    char text[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof(text), nullptr, nullptr);
    return text;
}

struct OpenCase {
    const wchar_t* path;
    HRESULT expected;  // S_OK when the file opens
};

TEST_F(FilesTest, OpenResultsMapToTheHresultsOfWindows)
{
    // Letter case is ignored. Opening a directory is refused with access denied, as Windows does.
    // A file used as a directory, or a missing directory, gives PATH_NOT_FOUND. L'\xFF' is U+00FF,
    // not the raw byte, so it names no existing directory.
    const OpenCase cases[] = {
        {L"Data/Shader.cso", S_OK},
        {L"Data\\Shader.cso", S_OK},
        {L"data\\SHADER.CSO", S_OK},
        {L"Data/Missing.cso", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {L"Missing/Shader.cso", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {L"Data", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {L"Data/Shader.cso/inner", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        // A byte that is not UTF-8 stands as U+DC00 plus the byte; other surrogates stand for none.
        {L"Bad\xDCFFname\\Shader.cso", S_OK},
        {L"Bad\xFFname\\Shader.cso", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {L"Data\\Shader\xD800.cso", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const OpenCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "path " << Shown(test.path));
        // Cleared first, so an error left by the previous case cannot pass for this one.
        SetLastError(ERROR_SUCCESS);
        const HANDLE file = Open(PathOf(test.path));
        if (test.expected == S_OK) {
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            EXPECT_TRUE(CloseHandle(file));
        } else {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(HRESULT_FROM_WIN32(GetLastError()), test.expected);
        }
    }
    // Pins the HRESULT form: facility Win32 with code 2 gives 0x80070002, the value Windows
    // programs compare against.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), static_cast<HRESULT>(0x80070002));
}

TEST_F(FilesTest, AttributesTellDirectoriesFromFilesAndMissingPathsFail)
{
    struct Case {
        const wchar_t* path;
        DWORD attributes;
        DWORD error;  // when the attributes are INVALID_FILE_ATTRIBUTES
    };
    // A trailing backslash and any letter case still find the directory or file, and a plain file
    // reports exactly FILE_ATTRIBUTE_NORMAL.
    const Case cases[] = {
        {L"Data", FILE_ATTRIBUTE_DIRECTORY, 0},
        {L"DATA\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {L"Data/Shader.cso", FILE_ATTRIBUTE_NORMAL, 0},
        {L"data\\shader.CSO", FILE_ATTRIBUTE_NORMAL, 0},
        {L"Data/Missing.cso", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {L"Missing/Shader.cso", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "path " << Shown(test.path));
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetFileAttributesW(PathOf(test.path).c_str()), test.attributes);
        if (test.attributes == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(GetLastError(), test.error);
        }
    }
}

TEST_F(FilesTest, TheWorkingDirectoryMovesOnlyToADirectoryThatExists)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // A missing directory reports ERROR_FILE_NOT_FOUND here, not PATH_NOT_FOUND.
    EXPECT_FALSE(SetCurrentDirectoryW(PathOf(L"Missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A file is not a directory, and a refused move leaves the working directory where it was.
    EXPECT_FALSE(SetCurrentDirectoryW(PathOf(L"Data/Shader.cso").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), before);

    ASSERT_TRUE(SetCurrentDirectoryW(PathOf(L"DATA").c_str()));
    // Asked for as "DATA", the move lands in the directory's real spelling "Data".
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(directory_.Path() / "Data"));
    EXPECT_EQ(GetFileAttributesW(L"Shader.cso"), FILE_ATTRIBUTE_NORMAL) << "relative paths start there";

    // The escaped name with a trailing backslash reaches the non-UTF-8 directory.
    ASSERT_TRUE(SetCurrentDirectoryW(PathOf(L"Bad\xDCFFname\\").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(directory_.Path() / "Bad\xFFname"));
    // The working directory is shared by the whole process, so it is put back for later tests.
    std::filesystem::current_path(before);
}

TEST_F(FilesTest, TheProgramsOwnPathIsKnownWithBackslashesAndCutToASmallBuffer)
{
    wchar_t path[4096] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    ASSERT_GT(length, 0u);
    // The expected value is the executable's link target, with '/' turned into '\\'.
    std::wstring expected = std::filesystem::read_symlink("/proc/self/exe").wstring();
    std::replace(expected.begin(), expected.end(), L'/', L'\\');
    EXPECT_EQ(std::wstring(path, length), expected);
    EXPECT_EQ(path[length], L'\0');

    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    // With room for 4 wide characters, the call returns 4 and sets ERROR_INSUFFICIENT_BUFFER. It
    // fills in the first three characters and a terminator, which std::wstring(small) then reads
    // up to.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(small), std::wstring(path, 3));
}

// Windows programs find the files beside them from their own path, most by cutting it at the last
// backslash.
TEST_F(FilesTest, AFileBesideTheProgramIsFoundFromItsOwnPath)
{
    // Removed at the end, however the test ends: tests leave nothing in the build.
    struct BesideTheProgram {
        // The process id in the name keeps test runs side by side from clashing over the same
        // file.
        const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                           ("beside-" + std::to_string(getpid()) + ".txt");
        ~BesideTheProgram() { std::filesystem::remove(path); }
    } beside;
    std::filesystem::copy_file(directory_.Path() / "Data/Shader.cso", beside.path);
    struct Case {
        const char* how;
        std::function<void(wchar_t* path)> cutToFolder;   // leaves the folder with its separator
    };
    const Case cases[] = {
        {"at the last backslash, as the Direct3D 12 samples do",
         [](wchar_t* path) {
             // Writing the terminator after the backslash keeps the separator, so the file name
             // can be appended directly.
             if (wchar_t* last = std::wcsrchr(path, L'\\')) last[1] = L'\0';
         }},
        {"at the last of either separator",
         [](wchar_t* path) {
             const std::wstring_view whole(path);
             const size_t last = whole.find_last_of(L"\\/");
             // Cuts after whichever separator comes last, so it works whether the path uses '\\'
             // or '/'.
             if (last != std::wstring_view::npos) path[last + 1] = L'\0';
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        wchar_t path[4096] = {};
        ASSERT_GT(GetModuleFileNameW(nullptr, path, 4096), 0u);
        test.cutToFolder(path);
        // The folder with its separator, followed by the copied file's name.
        const HANDLE file = Open(std::wstring(path) + beside.path.filename().wstring());
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        char buffer[16] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
        EXPECT_EQ(std::string(buffer, read), "0123456789");
        CloseHandle(file);
    }
}

TEST_F(FilesTest, SizeAndContentsAreReadSynchronously)
{
    const HANDLE file = Open(PathOf(L"Data/Shader.cso"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILE_STANDARD_INFO info{};
    ASSERT_TRUE(GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof(info)));
    // The size is that of the ten-character file written in SetUp.
    EXPECT_EQ(info.EndOfFile.QuadPart, 10);
    EXPECT_EQ(info.Directory, 0);

    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, read), "0123");
    // Asking for 16 bytes with 6 left succeeds and reads those 6.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) << "reading past the end is no error";
    EXPECT_EQ(std::string(buffer, read), "456789");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
    // At the end of the file, ReadFile still succeeds but reads 0 bytes.
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FilesTest, ReadIntoNoBufferFailsInsteadOfFaulting)
{
    const HANDLE file = Open(PathOf(L"Data/Shader.cso"));
    DWORD read = 123;
    // With a null buffer and 10 bytes asked for, the call fails with ERROR_NOACCESS and sets the
    // count read to 0 rather than leaving 123 there.
    EXPECT_FALSE(ReadFile(file, nullptr, 10, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
    EXPECT_TRUE(ReadFile(file, nullptr, 0, &read, nullptr)) << "nothing to read needs no buffer";
    CloseHandle(file);
}

TEST_F(FilesTest, FileCallsRefuseOtherHandles)
{
    // An event is a valid handle but not a file, so file calls must refuse it.
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    char buffer[4];
    DWORD read = 0;
    FILE_STANDARD_INFO info{};
    EXPECT_FALSE(ReadFile(event, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetFileInformationByHandleEx(INVALID_HANDLE_VALUE, FileStandardInfo, &info, sizeof(info)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
}

TEST_F(FilesTest, FileChangedBeforeTheReadIsReadAsItIsThen)
{
    const HANDLE file = Open(PathOf(L"Data/Shader.cso"));
    // The hook runs just before the next ReadFile, after the file was opened at 10 bytes, and cuts
    // the file to 3.
    platform::testing::BeforeNextFileRead(
        [this] { std::filesystem::resize_file(directory_.Path() / "Data/Shader.cso", 3); });
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 10, &read, nullptr));
    // Only 3 of the 10 bytes asked for are read, so the read follows the file as it is when read,
    // not its size at open.
    EXPECT_EQ(read, 3u);
    CloseHandle(file);
}

}  // namespace
