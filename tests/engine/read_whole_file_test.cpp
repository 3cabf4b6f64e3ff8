/*
 * Tests ReadWholeFile against files written into a temporary directory. On success it returns S_OK
 * and hands back a byte buffer, which the caller releases with std::free, along with its size. On
 * failure it throws an UnknownException whose text names the path and the reason, and it leaves
 * the caller's pointer and size untouched. A platform seam shrinks a file just before it is read,
 * which tests a read that comes up short.
 */
#include "engine/ReadWholeFile.h"
#include "engine/UnknownException.h"

#include "support/temporary_directory.h"
#include "support/win32_test.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ReadWholeFileTest : public Win32Test {
protected:
    std::wstring PathOf(const std::string& relative) const { return (directory_.Path() / relative).wstring(); }

    // Reads a file that must fail, with the standard text followed by what failed and why;
    // checks that the caller's variables were not touched.
    void ExpectFailure(const std::wstring& path, const std::string& failure)
    {
        // Sentinel values: data points at the fixture and size is 77, so any write to either on
        // the failure path shows up in the checks after the catch.
        uint8_t* data = reinterpret_cast<uint8_t*>(this);
        UINT size = 77;
        try {
            ReadWholeFile(path.c_str(), &data, &size);
            ADD_FAILURE() << "the read succeeded";
        } catch (const std::exception& exception) {
            EXPECT_NE(dynamic_cast<const UnknownException*>(&exception), nullptr);
            EXPECT_EQ(std::string(exception.what()), "Unknown exception: " + failure);
        }
        EXPECT_EQ(data, reinterpret_cast<uint8_t*>(this));
        EXPECT_EQ(size, 77u);
    }

    TemporaryDirectory directory_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByte)
{
    // The two-argument constructor keeps all 8 bytes, including the embedded zero and 0xFF, so a
    // read that stops at a zero byte or alters bytes would fail the comparison.
    const std::string contents("DXBC\0\x01\x02\xFF", 8);
    directory_.Write("Resources/shaders/Sprite.cso", contents);
    uint8_t* data = nullptr;
    UINT size = 0;
    // The file is written with forward slashes and read back with backslashes, so both separators
    // must name the same file.
    EXPECT_EQ(ReadWholeFile(PathOf("Resources\\shaders\\Sprite.cso").c_str(), &data, &size), S_OK);
    ASSERT_EQ(size, contents.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), contents);
    std::free(data);
}

TEST_F(ReadWholeFileTest, EmptyFileGivesZeroBytes)
{
    directory_.Write("empty.cso", "");
    uint8_t* data = nullptr;
    // Size starts at 99, so a result of 0 shows that the call wrote it.
    UINT size = 99;
    EXPECT_EQ(ReadWholeFile(PathOf("empty.cso").c_str(), &data, &size), S_OK);
    EXPECT_EQ(size, 0u);
    std::free(data);
}

TEST_F(ReadWholeFileTest, MissingFileOrDirectoryThrowsNamingIt)
{
    const std::string folder = directory_.Path().string();
    ExpectFailure(PathOf("missing.cso"), "cannot open " + folder + "/missing.cso (no such file)");
    // The expected text joins the folder with a forward slash and then keeps the relative part
    // exactly as it was passed, backslashes included.
    ExpectFailure(PathOf("Resources\\shaders\\missing.cso"),
                  "cannot open " + folder + "/Resources\\shaders\\missing.cso (no such file)");
    ExpectFailure(directory_.Path().wstring(), "cannot open " + folder + " (is a directory)");
}

TEST_F(ReadWholeFileTest, FileCutShortWhileReadThrowsNamingIt)
{
    const std::filesystem::path file = directory_.Write("Sprite.cso", std::string(4096, 'x'));
    // The file is 4096 bytes when it is opened, and the hook cuts it to 100 before the read, so
    // the read returns fewer bytes than were expected.
    platform::testing::BeforeNextFileRead([file] { std::filesystem::resize_file(file, 100); });
    ExpectFailure(file.wstring(), "cannot read " + file.string() + " (cut short)");
}

}  // namespace
