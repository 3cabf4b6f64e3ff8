/*
 * Converts between wide strings and UTF-8 for two uses. For text, malformed input becomes U+FFFD.
 * For file names, each stray byte is kept as an escaped wide character that WideToFileName turns
 * back into the same byte. Both decoders share DecodeUtf8 and differ only in the callback that
 * handles a bad byte. WideCharToMultiByte accepts only CP_UTF8, with no flags and no default
 * character, and follows the Windows convention of querying the size first.
 */
#include "win32/text.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "unimplemented.h"

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Where the bytes that are not UTF-8 go in a wide file name: U+DC80..U+DCFF for 0x80..0xFF.
constexpr char32_t kEscapedByteBase = 0xDC00;

bool IsScalarValue(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

void AppendUtf8(std::string& result, char32_t code)
{
    if (code < 0x80) {
        result += static_cast<char>(code);
    } else if (code < 0x800) {
        result += static_cast<char>(0xC0 | (code >> 6));
        result += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        result += static_cast<char>(0xE0 | (code >> 12));
        result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        result += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        result += static_cast<char>(0xF0 | (code >> 18));
        result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        result += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes UTF-8, handing each byte that does not start a well-formed sequence to `invalid` (which
// gives the wide character it stands for). Only shortest forms of scalar values are well formed:
// an overlong '/' or an encoded surrogate would not come back as the same bytes.
template <typename Invalid>
std::wstring DecodeUtf8(std::string_view text, Invalid&& invalid)
{
    std::wstring wide;
    wide.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. Continuation bytes and leads from 0xF8 up give 0, which is never well
        // formed; 0xC3 >> 5 is 6, so its length is 2.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Keeps only the lead's payload bits; for C3 A9 this gives 0x03, and the loop then makes
        // it (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool wellFormed = length != 0 && at + length <= text.size();
        for (size_t i = 1; wellFormed && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // kShortest is indexed safely at length 0 because wellFormed is already false there. The
        // overlong pair C0 AF decodes to 0x2F, which is below 0x80, so it is rejected.
        wellFormed = wellFormed && code >= kShortest[length] && IsScalarValue(code);
        if (!wellFormed) {
            wide.push_back(invalid(lead));
            // Moving on by a single byte means any continuation bytes that follow are judged one
            // at a time, so a cut-off three-byte sequence yields three substitutes.
            ++at;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        at += length;
    }
    return wide;
}

}  // namespace

std::string WideToUtf8(std::wstring_view text)
{
    std::string result;
    result.reserve(text.size());
    for (wchar_t character : text) {
        const auto code = static_cast<char32_t>(character);
        // Each wchar_t is taken as one code point, with no pairing of surrogates; a surrogate on
        // its own is not a scalar value and becomes U+FFFD.
        AppendUtf8(result, IsScalarValue(code) ? code : kReplacementCharacter);
    }
    return result;
}

std::wstring Utf8ToWide(const char* text)
{
    if (text == nullptr) return std::wstring();
    return DecodeUtf8(text, [](unsigned char) { return static_cast<wchar_t>(kReplacementCharacter); });
}

std::wstring FileNameToWide(std::string_view name)
{
    return DecodeUtf8(name, [](unsigned char byte) { return static_cast<wchar_t>(kEscapedByteBase + byte); });
}

std::optional<std::string> WideToFileName(std::wstring_view name)
{
    std::string result;
    result.reserve(name.size());
    for (wchar_t character : name) {
        const auto code = static_cast<char32_t>(character);
        // Only U+DC80..U+DCFF turn back into raw bytes (U+DCE9 gives byte 0xE9). Any other
        // surrogate fails the whole conversion with nullopt instead of being replaced.
        if (code >= kEscapedByteBase + 0x80 && code <= kEscapedByteBase + 0xFF) {
            result += static_cast<char>(code - kEscapedByteBase);
        } else if (IsScalarValue(code)) {
            AppendUtf8(result, code);
        } else {
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace platform

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (codePage != CP_UTF8) {
        platform::ReportUnimplemented("win32", "WideCharToMultiByte", "only CP_UTF8 is implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // UTF-8 has no default character: Windows refuses one.
    if (wide == nullptr || wideCount == 0 || wideCount < -1 || size < 0 || flags != 0 || defaultChar != nullptr ||
        usedDefaultChar != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A count of -1 means the input is null-terminated and includes the terminator, so the output
    // ends in '\0' as well; L"ab" gives 3 bytes.
    const size_t count = wideCount == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
    const std::string text = platform::WideToUtf8(std::wstring_view(wide, count));
    // A size of 0 only asks how many bytes are needed and writes nothing.
    if (size == 0) return static_cast<int>(text.size());
    // Output that does not fit fails with nothing written, rather than with a partial copy.
    if (multiByte == nullptr || text.size() > static_cast<size_t>(size)) {
        SetLastError(multiByte == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), multiByte);
    return static_cast<int>(text.size());
}
