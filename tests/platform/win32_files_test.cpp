#include "support/temporary_directory.h"
#include "support/win32_test.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace {

class FilesTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        directory_.Write("Data/Shader.cso", "0123456789");
        directory_.Write("Data/empty.bin", "");
    }

    std::wstring PathOf(const std::wstring& relative) const { return directory_.Path().wstring() + L"/" + relative; }

    static HANDLE Open(const std::wstring& path)
    {
        CREATEFILE2_EXTENDED_PARAMETERS parameters{sizeof(parameters), FILE_ATTRIBUTE_NORMAL, FILE_FLAG_SEQUENTIAL_SCAN,
                                                   0, nullptr, nullptr};
        return CreateFile2(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &parameters);
    }

    TemporaryDirectory directory_;
};

struct OpenCase {
    const wchar_t* path;
    HRESULT expected;  // S_OK when the file opens
};

TEST_F(FilesTest, OpenResultsMapToTheHresultsOfWindows)
{
    const OpenCase cases[] = {
        {L"Data/Shader.cso", S_OK},
        {L"Data\\Shader.cso", S_OK},
        {L"data\\SHADER.CSO", S_OK},
        {L"Data/Missing.cso", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {L"Missing/Shader.cso", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {L"Data", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {L"Data/Shader.cso/inner", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const OpenCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "path " << std::filesystem::path(test.path).string());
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
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), static_cast<HRESULT>(0x80070002));
}

TEST_F(FilesTest, AttributesTellDirectoriesFromFilesAndMissingPathsFail)
{
    struct Case {
        const wchar_t* path;
        DWORD attributes;
        DWORD error;  // when the attributes are INVALID_FILE_ATTRIBUTES
    };
    const Case cases[] = {
        {L"Data", FILE_ATTRIBUTE_DIRECTORY, 0},
        {L"DATA\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {L"Data/Shader.cso", FILE_ATTRIBUTE_NORMAL, 0},
        {L"data\\shader.CSO", FILE_ATTRIBUTE_NORMAL, 0},
        {L"Data/Missing.cso", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {L"Missing/Shader.cso", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "path " << std::filesystem::path(test.path).string());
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
    EXPECT_FALSE(SetCurrentDirectoryW(PathOf(L"Missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetCurrentDirectoryW(PathOf(L"Data/Shader.cso").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), before);

    ASSERT_TRUE(SetCurrentDirectoryW(PathOf(L"DATA").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(directory_.Path() / "Data"));
    EXPECT_EQ(GetFileAttributesW(L"Shader.cso"), FILE_ATTRIBUTE_NORMAL) << "relative paths start there";
    std::filesystem::current_path(before);
}

TEST_F(FilesTest, TheProgramsOwnPathIsKnownAndCutToASmallBuffer)
{
    wchar_t path[4096] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::filesystem::path(std::wstring(path, length)), std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_EQ(path[length], L'\0');

    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(small), std::wstring(path, 3));
}

TEST_F(FilesTest, SizeAndContentsAreReadSynchronously)
{
    const HANDLE file = Open(PathOf(L"Data/Shader.cso"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILE_STANDARD_INFO info{};
    ASSERT_TRUE(GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof(info)));
    EXPECT_EQ(info.EndOfFile.QuadPart, 10);
    EXPECT_EQ(info.Directory, 0);

    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, read), "0123");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) << "reading past the end is no error";
    EXPECT_EQ(std::string(buffer, read), "456789");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FilesTest, ReadIntoNoBufferFailsInsteadOfFaulting)
{
    const HANDLE file = Open(PathOf(L"Data/Shader.cso"));
    DWORD read = 123;
    EXPECT_FALSE(ReadFile(file, nullptr, 10, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
    EXPECT_TRUE(ReadFile(file, nullptr, 0, &read, nullptr)) << "nothing to read needs no buffer";
    CloseHandle(file);
}

TEST_F(FilesTest, FileCallsRefuseOtherHandles)
{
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
    platform::testing::BeforeNextFileRead(
        [this] { std::filesystem::resize_file(directory_.Path() / "Data/Shader.cso", 3); });
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 10, &read, nullptr));
    EXPECT_EQ(read, 3u);
    CloseHandle(file);
}

}  // namespace
