#pragma once
// Failures of talking to a meter; what() is one line that names the port or
// host and what went wrong last, ready for the user.

#include <stdexcept>

namespace meterlink {

// The port or host cannot be used: it would not open, it closed, or the user
// cancelled. Repeating the request cannot help.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user cancelled the read: it ends at once, at whatever step.
class Cancelled : public LinkError {
public:
    using LinkError::LinkError;
};

// One exchange brought no usable answer (silence, a broken or garbled
// answer). The request may be repeated where a repeat is safe.
class AnswerError : public LinkError {
public:
    using LinkError::LinkError;
};

} // namespace meterlink
