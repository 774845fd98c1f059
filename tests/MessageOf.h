#pragma once
// What a call throws, as text, for tests that compare it with the message a
// case expects. A call that throws nothing gives NothingThrown, which no
// expected message equals, so the comparison fails at the test's own line;
// an exception of another type passes through and fails the test.

#include <string>
#include <utility>

inline const std::string NothingThrown = "(nothing thrown)";

template <class Error, class Call> std::string MessageOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const Error& error) {
        return error.what();
    }
    return NothingThrown;
}
