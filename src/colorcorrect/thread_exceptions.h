// The library's exception classes. The registry's mutex reports its failures through the first two;
// none of them ever leaves an exported function.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace wyr::thread {

// A recursive mutex could not be initialised, locked or unlocked.
class WYRThreadException : public std::exception {
public:
    int32_t ErrorCode = 0;
};

// The attributes of a mutex could not be set up: `Function` names the step ("init" or "set").
class pthread_exception : public std::exception {
public:
    std::string Function;
    std::string Message;
    int32_t ErrorCode;

    // Never throws: a text that cannot be copied for lack of memory stays empty.
    pthread_exception(const char* function, const char* message, int32_t errorCode) noexcept : ErrorCode(errorCode)
    {
        try {
            Function = function;
        } catch (...) {
        }
        try {
            Message = message;
        } catch (...) {
        }
    }
};

}  // namespace wyr::thread

namespace wyr::system {

class WYRSystemException : public std::exception {};

}  // namespace wyr::system
