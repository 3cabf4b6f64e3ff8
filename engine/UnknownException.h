// The exception thrown where the engine gives up without a message of its own. Its text is the one
// a default-constructed standard exception carries in the Windows C++ runtime, which the failure
// report shows.
#pragma once

#include <exception>

class UnknownException : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown exception"; }
};
