#include "fbx/FbxTextSizeCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fbx/FbxBinarySizeCheck.h"
#include "fbx/FbxNodeTreeCheck.h"
#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

// The reader keeps each array element as a double at most.
constexpr uint64_t kElementBytes = 8;

bool IsLineEnd(uint8_t c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\v' || IsLineEnd(c); }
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

// One pass over the text as the reader splits it into words: a ';' starts a comment that runs to
// the end of its line, a '"' starts a string that runs to the next '"', braces open and close
// blocks, and a word followed by ':' names an element, whose values are the words up to the next
// name or brace.
class TextScan {
public:
    TextScan(const uint8_t* text, uint64_t length, std::string& reason)
        : m_text(reinterpret_cast<const char*>(text), length), m_reason(reason)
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
                Value(m_text.substr(m_at, end - m_at));
                m_at = end;
            } else if (!Word()) {
                return false;
            }
        }
        return CheckFbxNodeTree(m_connections, m_reason);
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
            m_element = word;
            m_valueCount = 0;
            return true;
        }
        if (word[0] == '*' && m_valueCount == 0 && !CheckArrayCount(word.substr(1))) return false;
        Value(word);
        return true;
    }

    void Value(std::string_view value)
    {
        if (m_valueCount < m_firstValues.size()) m_firstValues[m_valueCount] = value;
        ++m_valueCount;
        // A connection: its kind ("OO", "OP", ...), then the child's and the parent's ids.
        uint64_t child = 0;
        uint64_t parent = 0;
        if (m_valueCount == 3 && m_element == "C" && InConnections() && ReadNumber(m_firstValues[1], child) &&
            ReadNumber(m_firstValues[2], parent)) {
            m_connections.emplace_back(child, parent);
        }
    }

    bool InConnections() const { return m_blocks.size() == 1 && m_blocks[0] == "Connections"; }

    // The reader parses each block in a call of its own.
    bool Brace(bool opens)
    {
        if (opens) {
            if (m_blocks.size() == kMaxFbxNesting)
                return Refuse(m_reason, "records nested more than %zu deep at line %llu", kMaxFbxNesting, Ull(m_line));
            m_blocks.push_back(m_element);
        } else if (!m_blocks.empty()) {
            m_blocks.pop_back();
        }
        m_element = {};
        m_valueCount = 0;
        return true;
    }

    // An array's element count, the digits after an element's leading '*'. The reader reserves room
    // for that many elements before it reads them; written out, n elements take at least n digits
    // and n - 1 separators.
    bool CheckArrayCount(std::string_view digits)
    {
        uint64_t count = 0;
        const bool fits64Bits = ReadNumber(digits, count);
        if (fits64Bits && count == 0) return true;
        if (!fits64Bits && (digits.empty() || !IsDigit(digits[0]))) return true;   // not a count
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
    size_t m_at = 0;
    uint64_t m_line = 1;
    std::vector<std::string_view> m_blocks;   // the names of the open blocks, outermost first
    std::string_view m_element;               // the name of the element being read
    std::array<std::string_view, 3> m_firstValues;   // its first values
    uint64_t m_valueCount = 0;                        // and how many it has so far
    uint64_t m_claimed = 0;                   // characters the arrays so far need at least
    uint64_t m_arrayBytes = 0;                // what the arrays so far hold
    std::vector<FbxConnection> m_connections;
};

}  // namespace

bool CheckFbxTextSizes(const uint8_t* data, size_t size, std::string& reason)
{
    if (IsBinaryFbx(data, size)) return true;
    // The reader reads text up to its first NUL byte.
    const uint64_t length = static_cast<uint64_t>(std::find(data, data + size, uint8_t{0}) - data);
    return TextScan(data, length, reason).Run();
}
