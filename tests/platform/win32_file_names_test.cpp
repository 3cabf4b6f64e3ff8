// File names between Linux's bytes and the program's wide strings, and paths between their POSIX
// and Windows forms: every name comes back as the same bytes, while text for people stays UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/text.h"
#include "platform/win32/windows_paths.h"

namespace {

// bytes is a name as Linux stores it. wide is what FileNameToWide must give for it, and
// WideToFileName must turn it back into the same bytes.
struct NameCase {
    const char* what;
    std::string bytes;
    std::wstring wide;
};

// Valid UTF-8 decodes to its code points. Each byte outside a valid sequence becomes U+DC00 plus
// the byte, so 0xFF gives 0xDCFF. Overlong forms, encoded surrogates and values above U+10FFFF
// count as invalid byte by byte: C0 AF gives DCC0 DCAF.
TEST(FileNames, EveryNameComesBackAsTheSameBytes)
{
    const NameCase cases[] = {
        {"ASCII", "Resources", L"Resources"},
        {"UTF-8 up to four bytes", "Gr\xC3\xBC\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x90\xA6", L"Gr\u00FC\u00DF \u2713 \U0001F426"},
        {"a byte that is no UTF-8", "bad\xFFname", L"bad\xDCFFname"},
        {"a continuation byte alone", "\x80", L"\xDC80"},
        {"a sequence cut short", "\xC3 x", L"\xDCC3 x"},
        {"an overlong '/'", "\xC0\xAF", L"\xDCC0\xDCAF"},
        {"an encoded surrogate", "\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},
        {"a code point above U+10FFFF", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring wide = platform::FileNameToWide(c.bytes);
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(platform::WideToFileName(wide), std::optional<std::string>(c.bytes));
    }
}

TEST(FileNames, CodePointsThatStandForNoByteHaveNoName)
{
    // A lone high surrogate, a low surrogate below 0xDC80 (0xDC41 would stand for 'A') and a value
    // past U+10FFFF stand for no byte, so no file name is given.
    for (const wchar_t* wide : {L"a\xD800", L"a\xDC41", L"\xDBFF\xDC80", L"a\x110000"}) {
        EXPECT_EQ(platform::WideToFileName(wide), std::nullopt);
    }
}

// Text for display does not round-trip: each escaped byte and each invalid UTF-8 byte becomes
// U+FFFD. So C0 AF gives two U+FFFD.
TEST(FileNames, TextForPeopleReplacesWhatIsNotUnicode)
{
    EXPECT_EQ(platform::WideToUtf8(L"bad\xDCFFname"), "bad\xEF\xBF\xBDname");
    EXPECT_EQ(platform::Utf8ToWide("bad\xFFname \xC0\xAF"), L"bad\uFFFDname \uFFFD\uFFFD");
}

struct PathCase {
    std::string posix;
    std::wstring windows;
};

// WindowsPath turns '/' into '\\' and escapes non-UTF-8 bytes, and PosixPath undoes both. Relative
// paths and a trailing separator stay as they are.
TEST(WindowsPaths, PosixPathsAreHandedOutWithBackslashesAndComeBack)
{
    const PathCase cases[] = {
        {"/work/main/build/larkdash", L"\\work\\main\\build\\larkdash"},
        {"/tmp/bad\xFFname/larkdash", L"\\tmp\\bad\xDCFFname\\larkdash"},
        {"Resources/shaders/", L"Resources\\shaders\\"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(platform::WindowsPath(c.posix), c.windows);
        EXPECT_EQ(platform::PosixPath(c.windows), std::optional<std::string>(c.posix));
    }
}

TEST(WindowsPaths, EitherSeparatorIsTakenIn)
{
    // Both separators become '/', from wide strings and from narrow ones alike.
    EXPECT_EQ(platform::PosixPath(std::wstring_view(L"Resources\\fbx/Lark.fbx")), "Resources/fbx/Lark.fbx");
    EXPECT_EQ(platform::PosixPath(std::string_view("Resources\\fbx/Lark.fbx")), "Resources/fbx/Lark.fbx");
    // A lone surrogate has no byte, so the whole path has no POSIX form.
    EXPECT_EQ(platform::PosixPath(std::wstring_view(L"a\\\xD800")), std::nullopt);
}

}  // namespace
