// Why a data file could not be used, in a few words, and the line that says it once.
#include "engine/FileProblemReport.h"

#include "support/temporary_directory.h"
#include "support/win32_test.h"

#include <string>

namespace {

namespace seams = platform::testing;

// ReportFileProblem remembers what it has already said outside any object. The fixture forgets
// that memory before and after each test, so no test's reports are hidden by, or depend on,
// another test.
class FileProblemReportTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        ForgetReportedFileProblems();
    }
    void TearDown() override
    {
        ForgetReportedFileProblems();
        Win32Test::TearDown();
    }

    // The temporary directory supplies a real folder and a real file for the two access-denied
    // rows.
    TemporaryDirectory directory_;
};

TEST_F(FileProblemReportTest, FailureResultsBecomeAFewWords)
{
    // DescribeFileFailure examines the path itself: the same access-denied result gives different
    // words for a folder and for a file.
    const std::wstring folder = directory_.Path().wstring();
    const std::wstring file = directory_.Write("locked.png", "x").wstring();
    struct Case {
        HRESULT result;
        std::wstring path;
        const char* words;
    };
    // A result with no words of its own is described by its hexadecimal value, as E_ABORT shows.
    const Case cases[] = {
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L"Resources/a.png", "no such file"},
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), L"Resources/a.png", "no such file"},
        // Windows refuses a directory as it refuses a file it may not read.
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), folder, "is a directory"},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), file, "permission denied"},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), L"a.wav", "cut short"},
        {HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), L"a.wav", "unsupported format"},
        {static_cast<HRESULT>(0x88982F50u), L"a.png", "unknown image format"},
        {static_cast<HRESULT>(0x8876086Cu), L"a.cso", "not a shader object"},
        {E_FAIL, L"a.wav", "damaged"},
        {E_ABORT, L"a.wav", "HRESULT of 0x80004004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(DescribeFileFailure(c.result, c.path.c_str()), c.words);
    }
}

// Each test checks that a report is said once per kind of load and path, and said again when the
// words change.
TEST_F(FileProblemReportTest, EachFileIsSaidOnceUntilItsReasonChanges)
{
    // The lambda reads the debugger output and clears it, so each check sees only the lines
    // written since the last check.
    const auto said = [] {
        std::string text = seams::DebuggerOutput();
        seams::ClearDebuggerOutput();
        return text;
    };
    ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "no such file");
    // Each report is written as one line: the action, a space, the path, a colon, the words and a
    // newline.
    EXPECT_EQ(said(), "cannot load model ./Resources/fbx/TerrainSample.fbx: no such file\n");
    for (int retry = 0; retry < 100; ++retry)
        ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "no such file");
    EXPECT_EQ(said(), "") << "a retry says nothing new";

    // Another file, or the same file loaded as something else, is news.
    ReportFileProblem("cannot load model", L"./Resources/fbx/Heart.fbx", "no such file");
    ReportFileProblem("cannot load clip", L"./Resources/fbx/TerrainSample.fbx", "no such file");
    EXPECT_EQ(said(), "cannot load model ./Resources/fbx/Heart.fbx: no such file\n"
                      "cannot load clip ./Resources/fbx/TerrainSample.fbx: no such file\n");

    // The file came back damaged, then went missing again: each change is said once.
    ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "not an FBX file");
    ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "not an FBX file");
    ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "no such file");
    EXPECT_EQ(said(), "cannot load model ./Resources/fbx/TerrainSample.fbx: not an FBX file\n"
                      "cannot load model ./Resources/fbx/TerrainSample.fbx: no such file\n");

    // Forgetting clears the memory, so the same file is reported again.
    ForgetReportedFileProblems();
    ReportFileProblem("cannot load texture", L"Resources/textures/Gr\u00FCn.png", "no such file");
    ReportFileProblem("cannot load model", L"./Resources/fbx/TerrainSample.fbx", "no such file");
    // The wide path is written out in UTF-8, so ü appears as the two bytes C3 BC.
    EXPECT_EQ(said(), "cannot load texture Resources/textures/Gr\xC3\xBCn.png: no such file\n"
                      "cannot load model ./Resources/fbx/TerrainSample.fbx: no such file\n");
}

}  // namespace
