#include "fbx/FbxTextSizeCheck.h"

#include <algorithm>
#include <cstdint>

#include "fbx/FbxBinarySizeCheck.h"
#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

// The reader keeps each array element as a double at most.
constexpr uint64_t kElementBytes = 8;

bool IsLineEnd(uint8_t c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// One pass over the text as the reader splits it: a ';' starts a comment that runs to the end of
// its line, a '"' starts a string that runs to the next '"', and everything else is structure.
class TextScan {
public:
    TextScan(const uint8_t* text, uint64_t length, std::string& reason) : m_text(text), m_length(length), m_reason(reason)
    {
    }

    bool Run()
    {
        uint64_t depth = 0;
        for (m_at = 0; m_at < m_length; ++m_at) {
            switch (m_text[m_at]) {
            case '\n': ++m_line; break;
            case ';': SkipPast([](uint8_t c) { return IsLineEnd(c); }, false); break;
            case '"': SkipPast([](uint8_t c) { return c == '"'; }, true); break;
            case '{':
                // The reader parses each brace's contents in a call of its own.
                if (++depth > kMaxFbxNesting)
                    return Refuse(m_reason, "records nested more than %zu deep at line %llu", kMaxFbxNesting, Ull(m_line));
                break;
            case '}':
                if (depth > 0) --depth;
                break;
            case '*':
                if (!CheckArrayCount()) return false;
                break;
            default: break;
            }
        }
        return true;
    }

private:
    // Moves to the first character for which `ends` holds (past it when `consume`), counting lines.
    template <typename Ends>
    void SkipPast(Ends ends, bool consume)
    {
        ++m_at;
        while (m_at < m_length && !ends(m_text[m_at])) {
            if (m_text[m_at] == '\n') ++m_line;
            ++m_at;
        }
        if (!consume) --m_at;   // the line end is counted by the main loop
    }

    // An array's element count: "*" then digits. The reader reserves room for that many elements
    // before it reads them; written out, n elements take at least n digits and n - 1 separators.
    bool CheckArrayCount()
    {
        const uint64_t countAt = m_at;
        uint64_t count = 0;
        bool beyond64Bits = false;
        while (m_at + 1 < m_length && IsDigit(m_text[m_at + 1])) {
            ++m_at;
            if (count > (UINT64_MAX - 9) / 10)
                beyond64Bits = true;
            else
                count = count * 10 + (m_text[m_at] - '0');
        }
        if (m_at == countAt || count == 0) return true;
        const uint64_t following = m_length - m_at - 1;
        if (beyond64Bits || count > (following + 1) / 2)
            return Refuse(m_reason, "array of %s%llu elements declared in the %llu characters after it at line %llu",
                          beyond64Bits ? "more than " : "", Ull(count), Ull(following), Ull(m_line));
        const uint64_t written = 2 * count - 1;
        // Arrays do not share characters, so together they are bound by the whole text too.
        if (written > m_length - m_claimed)
            return Refuse(m_reason, "arrays declare more elements than the file's %llu characters can hold, at line %llu",
                          Ull(m_length), Ull(m_line));
        m_claimed += written;
        if (count * kElementBytes > kMaxFbxArrayBytes - m_arrayBytes)
            return Refuse(m_reason, "arrays hold more than %llu MiB in all, with the array of %llu elements at line %llu",
                          Ull(kMaxFbxArrayBytes >> 20), Ull(count), Ull(m_line));
        m_arrayBytes += count * kElementBytes;
        return true;
    }

    const uint8_t* m_text;
    uint64_t m_length;
    std::string& m_reason;
    uint64_t m_at = 0;
    uint64_t m_line = 1;
    uint64_t m_claimed = 0;      // characters the arrays so far need at least
    uint64_t m_arrayBytes = 0;   // what the arrays so far hold
};

}  // namespace

bool CheckFbxTextSizes(const uint8_t* data, size_t size, std::string& reason)
{
    if (IsBinaryFbx(data, size)) return true;
    // The reader reads text up to its first NUL byte.
    const uint64_t length = static_cast<uint64_t>(std::find(data, data + size, uint8_t{0}) - data);
    return TextScan(data, length, reason).Run();
}
