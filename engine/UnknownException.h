// The exception thrown where the engine gives up without a message of its own. Its text is the one
// a default-constructed standard exception carries in the Windows C++ runtime, which the failure
// report shows; a thrower that knows what failed adds that after it.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

class UnknownException : public std::exception {
public:
    UnknownException() = default;
    // "Unknown exception: <detail>".
    explicit UnknownException(const std::string& detail) : text_("Unknown exception: " + detail) {}

    const char* what() const noexcept override { return text_.what(); }

private:
    std::runtime_error text_{"Unknown exception"};  // copied without throwing, as exceptions are
};
