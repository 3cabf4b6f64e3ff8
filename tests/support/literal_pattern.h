// A regular expression (as GoogleTest's matchers take them) that matches a text itself, for
// patterns built around a path or a name.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

inline std::string Literally(std::string_view text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\.[]()*+?{}|^$").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace testing_support
