#include "fbx/FbxTextSizeCheck.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fbx/FbxBinarySizeCheck.h"
#include "fbx/FbxDocumentScan.h"
#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

// The reader keeps each array element as a double at most.
constexpr uint64_t kElementBytes = 8;

// The reader's whitespace, exactly: any other byte, a vertical tab among them, belongs to a word.
bool IsLineEnd(uint8_t c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || IsLineEnd(c); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool EndsWord(uint8_t c) { return IsSpace(c) || c == ';' || c == '"' || c == '{' || c == '}' || c == ',' || c == ':'; }

// The digits at the start of the text as a number; false when there are none or they pass 64 bits.
bool ReadNumber(std::string_view text, uint64_t& number)
{
    number = 0;
    size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const uint64_t digit = text[i] - '0';
        if (number > (UINT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return i > 0;
}

// The first characters of a word as a refusal quotes them, unprintable ones as '?'.
std::string Quoted(std::string_view word)
{
    std::string quoted(word.substr(0, 20));
    for (char& c : quoted)
        if (c < ' ' || c > '~') c = '?';
    return quoted;
}

// One pass over the text as the reader splits it into words: a ';' starts a comment that runs to
// the end of its line, a '"' starts a string that runs to the next '"', braces open and close
// blocks, and a word followed by ':' names an element, whose values are the words up to the next
// name or brace. Each element, value and block also goes to the document scan.
class TextScan {
public:
    TextScan(const uint8_t* text, uint64_t length, std::string& reason)
        : m_text(reinterpret_cast<const char*>(text), length), m_reason(reason), m_document(reason)
    {
    }

    bool Run()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') ++m_line;
            if (IsSpace(c) || c == ',') {
                ++m_at;
            } else if (c == ';') {
                while (m_at < m_text.size() && !IsLineEnd(m_text[m_at])) ++m_at;
            } else if (c == '{' || c == '}') {
                if (!Brace(c == '{')) return false;
                ++m_at;
            } else if (c == '"') {
                const size_t close = m_text.find('"', m_at + 1);
                const size_t end = close == std::string_view::npos ? m_text.size() : close + 1;
                m_line += std::count(m_text.begin() + m_at, m_text.begin() + end, '\n');
                if (!Value(m_text.substr(m_at, end - m_at))) return false;
                m_at = end;
            } else if (!Word()) {
                return false;
            }
        }
        return m_document.Finish();
    }

private:
    // A word: an element's name when ':' follows it, else one of its values.
    bool Word()
    {
        const size_t start = m_at;
        while (m_at < m_text.size() && !EndsWord(m_text[m_at])) ++m_at;
        const std::string_view word = m_text.substr(start, m_at - start);
        size_t next = m_at;
        while (next < m_text.size() && IsSpace(m_text[next])) ++next;
        if (next < m_text.size() && m_text[next] == ':') {
            m_line += std::count(m_text.begin() + m_at, m_text.begin() + next, '\n');
            m_at = next + 1;
            m_valueCount = 0;
            m_document.Element(word);
            return true;
        }
        if (word[0] == '*' && m_valueCount == 0 && !CheckArrayCount(word)) return false;
        return Value(word);
    }

    bool Value(std::string_view value)
    {
        ++m_valueCount;
        return m_document.Value(FbxValue{0, value});
    }

    // The reader parses each block in a call of its own.
    bool Brace(bool opens)
    {
        m_valueCount = 0;
        if (!opens) {
            if (m_depth > 0) {
                --m_depth;
                m_document.Close();
            }
            return true;
        }
        if (m_depth == kMaxFbxNesting)
            return Refuse(m_reason, "records nested more than %zu deep at line %llu", kMaxFbxNesting, Ull(m_line));
        ++m_depth;
        m_document.Open();
        return true;
    }

    // An array's element count, the word "*count" that an array's values begin with. The reader
    // reserves room for that many elements before it reads them; written out, n elements take at
    // least n digits and n - 1 separators.
    bool CheckArrayCount(std::string_view word)
    {
        const std::string_view digits = word.substr(1);
        if (digits.empty() || !IsDigit(digits[0]))
            return Refuse(m_reason, "array count \"%s\" is not a number at line %llu", Quoted(word).c_str(), Ull(m_line));
        uint64_t count = 0;
        const bool fits64Bits = ReadNumber(digits, count);
        if (fits64Bits && count == 0) return true;
        const uint64_t following = m_text.size() - m_at;
        if (!fits64Bits || count > (following + 1) / 2)
            return Refuse(m_reason, "array of %s%llu elements declared in the %llu characters after it at line %llu",
                          fits64Bits ? "" : "more than ", Ull(fits64Bits ? count : UINT64_MAX), Ull(following),
                          Ull(m_line));
        // Arrays do not share characters, so together they are bound by the whole text too.
        const uint64_t written = 2 * count - 1;
        if (written > m_text.size() - m_claimed)
            return Refuse(m_reason,
                          "arrays declare more elements than the file's %llu characters can hold, at line %llu",
                          Ull(m_text.size()), Ull(m_line));
        m_claimed += written;
        if (count * kElementBytes > kMaxFbxArrayBytes - m_arrayBytes)
            return Refuse(m_reason,
                          "arrays hold more than %llu MiB in all, with the array of %llu elements at line %llu",
                          Ull(kMaxFbxArrayBytes >> 20), Ull(count), Ull(m_line));
        m_arrayBytes += count * kElementBytes;
        return true;
    }

    std::string_view m_text;
    std::string& m_reason;
    FbxDocumentScan m_document;
    size_t m_at = 0;
    uint64_t m_line = 1;
    size_t m_depth = 0;                       // braces open
    uint64_t m_valueCount = 0;                // values of the element being read so far
    uint64_t m_claimed = 0;                   // characters the arrays so far need at least
    uint64_t m_arrayBytes = 0;                // what the arrays so far hold
};

}  // namespace

bool CheckFbxTextSizes(const uint8_t* data, size_t size, std::string& reason)
{
    if (IsBinaryFbx(data, size)) return true;
    // The reader reads text up to its first NUL byte.
    const uint64_t length = static_cast<uint64_t>(std::find(data, data + size, uint8_t{0}) - data);
    return TextScan(data, length, reason).Run();
}
