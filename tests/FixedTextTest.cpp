// A text in room of its own: it holds what fits, the same while compiling as
// at run time, and refuses to write past its room.

#include "FixedText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

using mbus::FixedText;

static_assert([] {
    FixedText<4> text;
    text += "ab";
    text += 'c';
    return text.view() == "abc";
}());

TEST(FixedText, HoldsWhatFitsAndRefusesMore) {
    FixedText<8> text;
    text += "ab";
    text += 'c';
    text += std::string_view{};
    EXPECT_EQ(text.view(), "abc");
    text += "defgh";
    EXPECT_EQ(text.view(), "abcdefgh");
    EXPECT_THROW(text += 'i', std::length_error);
    EXPECT_EQ(text.view(), "abcdefgh");
    text.clear();
    text += "xyz";
    EXPECT_EQ(text.view(), "xyz");
}
