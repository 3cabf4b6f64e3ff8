/*
 * Reads single FBX values, binary or text, the way the reader reads them: as ids, strings, array
 * counts and floats. Each public function branches on the type code, where 0 means text. Binary
 * values are taken from fixed-width bytes at the start. Text values go through ReadDigits and
 * ReadTextFloat, which keep the reader's digit, overflow and length rules.
 */
#include "fbx/FbxValue.h"

#include <cmath>
#include <cstring>

namespace {

// The reader copies a text number into a buffer of this many characters and reads any longer one
// as 0.
constexpr size_t kMaxNumberLength = 31;
// Digits after the decimal point that the reader takes into account.
constexpr size_t kFractionDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the first sizeof(T) bytes unchanged; every caller checks the length first.
template <class T>
T Little(std::string_view bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Digits from `at`, at most `maxDigits` of them (the rest are skipped), as the reader accumulates
// them: in 64 bits, giving 0 as soon as a step makes the value smaller than it was. Returns false
// when there is no digit at `at`, which the reader refuses.
bool ReadDigits(std::string_view text, size_t& at, uint64_t& value, size_t maxDigits = SIZE_MAX)
{
    value = 0;
    if (at >= text.size() || !IsDigit(text[at])) return false;
    size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // Digits past maxDigits are stepped over without being added, so "1234" with maxDigits 2
        // gives 12 and leaves `at` after the 4.
        if (digits == maxDigits) {
            ++at;
            continue;
        }
        const uint64_t next = value * 10 + static_cast<uint64_t>(text[at] - '0');
        if (next < value) {
            // The reader stops here without moving on, so nothing after the number counts.
            value = 0;
            at = text.size();
            return true;
        }
        value = next;
        ++at;
        ++digits;
    }
    return true;
}

bool ReadTextFloat(std::string_view text, float& number)
{
    // A word of 32 characters or more is accepted as 0, whatever it holds.
    if (text.size() > kMaxNumberLength) {
        number = 0.0f;
        return true;
    }
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::string_view rest = text.substr(at);
    // Only three letters are compared, so "infinity" matches too; a NaN's sign is dropped.
    if (rest.size() >= 3 && strncasecmp(rest.data(), "nan", 3) == 0) {
        number = NAN;
        return true;
    }
    if (rest.size() >= 3 && strncasecmp(rest.data(), "inf", 3) == 0) {
        number = negative ? -INFINITY : INFINITY;
        return true;
    }
    const auto fractionFollows = [&] { return at + 1 < text.size() && IsDigit(text[at + 1]); };
    const bool point = at < text.size() && (text[at] == '.' || text[at] == ',');
    // A number must start with a digit, or with a point or comma followed by a digit: ".5" is
    // read, while "." and "abc" are refused.
    if (!(at < text.size() && IsDigit(text[at])) && !(point && fractionFollows())) return false;
    float value = 0.0f;
    uint64_t digits = 0;
    if (!point) {
        ReadDigits(text, at, digits);
        value = static_cast<float>(digits);
    }
    // Example: for "1,25", 1 is read first, then digits 25 with counted 2, adding 25 × 10^-2 for
    // 1.25.
    if (at < text.size() && (text[at] == '.' || text[at] == ',') && fractionFollows()) {
        ++at;
        const size_t first = at;
        ReadDigits(text, at, digits, kFractionDigits);
        const size_t counted = std::min(at - first, kFractionDigits);
        value += static_cast<float>(static_cast<double>(digits) * std::pow(10.0, -static_cast<double>(counted)));
    } else if (at < text.size() && text[at] == '.') {
        ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        uint64_t exponentDigits = 0;
        // An "e" needs digits after it, so "1e" is refused; nothing after the number is looked at.
        if (!ReadDigits(text, at, exponentDigits)) return false;
        float exponent = static_cast<float>(exponentDigits);
        if (negativeExponent) exponent = -exponent;
        // The power is taken in float, so "1e39" gives infinity.
        value *= std::pow(10.0f, exponent);
    }
    number = negative ? -value : value;
    return true;
}

}  // namespace

bool ReadFbxId(const FbxValue& value, uint64_t& id)
{
    // Text ids are digits from the word's start, so "12abc" reads as 12.
    if (value.type != 0) {
        if (value.type != 'L' || value.bytes.size() < 8) return false;
        id = Little<uint64_t>(value.bytes);
        return true;
    }
    size_t at = 0;
    return ReadDigits(value.bytes, at, id);
}

bool ReadFbxString(const FbxValue& value, std::string_view& text)
{
    if (value.type != 0) {
        if (value.type != 'S' || value.bytes.size() < 4) return false;
        text = value.bytes.substr(4);
        return true;
    }
    // A lone quote is refused, and two quotes give an empty string.
    if (value.bytes.size() < 2 || value.bytes.front() != '"' || value.bytes.back() != '"') return false;
    text = value.bytes.substr(1, value.bytes.size() - 2);
    return true;
}

bool ReadFbxArrayCount(const FbxValue& value, uint64_t& count)
{
    if (value.type == 0) {
        size_t at = 1;
        return !value.bytes.empty() && value.bytes[0] == '*' && ReadDigits(value.bytes, at, count);
    }
    // Text (type 0) was handled above; strchr would otherwise match 0 to the terminator.
    if (std::strchr("ilfdbc", value.type) == nullptr || value.bytes.size() < 4) return false;
    count = Little<uint32_t>(value.bytes);
    return true;
}

bool ReadFbxFloat(const FbxValue& value, float& number)
{
    switch (value.type) {
    case 0: return ReadTextFloat(value.bytes, number);
    case 'F':
        if (value.bytes.size() < 4) return false;
        number = Little<float>(value.bytes);
        return true;
    case 'D':
        if (value.bytes.size() < 8) return false;
        number = static_cast<float>(Little<double>(value.bytes));
        return true;
    default: return false;
    }
}
