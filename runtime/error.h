#pragma once
// The error numbers the system reacts to, carried by one exception type.
#include <stdexcept>
#include <string>

namespace rt {

enum ErrorNumber : int {
    ERR_INVALID_CALL = 5,   // invalid argument, text the code page cannot hold
    ERR_OVERFLOW = 6,
    ERR_OUT_OF_MEMORY = 7,
    ERR_FILE_NOT_FOUND = 53,
    ERR_BAD_FILE = 54,      // a record the file does not hold in full, a read fault
    ERR_DEVICE_IO = 57,     // the drive or the share reported an I/O error
    ERR_DISK_FULL = 61,
    ERR_PATH = 63,          // missing file or folder
    ERR_DEVICE = 64,        // a bad name, a file in the way
    ERR_TOO_MANY_FILES = 67,
    ERR_DEVICE_UNAVAILABLE = 68, // a server or drive that does not answer
    ERR_NOT_REWRITTEN = 70, // a whole rewrite refused: the file's last read failed
    ERR_ACCESS = 75,        // access or lock refused
    ERR_LIST = 1017,        // a list or combo operation that failed
    ERR_PROPERTY = 1016,
};

class Error : public std::runtime_error {
public:
    explicit Error(int number, const std::string& what = {})
        : std::runtime_error(what.empty() ? "error " + std::to_string(number) : what), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

} // namespace rt
