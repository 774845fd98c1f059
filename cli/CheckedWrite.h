#pragma once
// Writing that notices failure: a full disk, a closed standard output. A run
// whose output was lost must not end as a success.

#include <QString>

#include <cstdio>
#include <stdexcept>
#include <string_view>

// The output refused what was written; what() gives the system's reason.
class OutputFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // "cannot write the output: No space left on device"
    [[nodiscard]] QString Message() const;
};

// Writes every byte and flushes the stream; throws OutputFailed when it cannot.
void WriteAll(std::FILE* stream, std::string_view bytes);
