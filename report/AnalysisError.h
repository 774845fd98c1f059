#pragma once

#include <stdexcept>

namespace report {

// A failure of the analysis outside the decoder (reading the dump); what() is
// the message in UTF-8.
class AnalysisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace report
