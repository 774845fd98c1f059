#include <zorvik/ByteList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

using namespace mbus;

namespace {

std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + 1);
    return bytes;
}

std::vector<std::uint8_t> Contents(const ByteList& list) { return {list.begin(), list.end()}; }

} // namespace

// Lengths around the quick copy of a short list, and the largest list.
class ByteListLength : public ::testing::TestWithParam<std::size_t> {};

INSTANTIATE_TEST_SUITE_P(AroundTheQuickCopy, ByteListLength,
                         ::testing::Values(0, 1, ByteList::QuickCopyBytes - 1, ByteList::QuickCopyBytes,
                                           ByteList::QuickCopyBytes + 1, 100, ByteList::Capacity));

TEST_P(ByteListLength, KeepsEveryByteHoweverItIsFilled) {
    const std::vector<std::uint8_t> expected = Counting(GetParam());

    ByteList pushed;
    for (std::uint8_t b : expected) pushed.push_back(b);
    EXPECT_EQ(Contents(pushed), expected);

    ByteList appended;
    const std::size_t half = expected.size() / 2;
    appended.append({expected.data(), half});
    appended.append({expected.data() + half, expected.size() - half});
    EXPECT_EQ(Contents(appended), expected);
    EXPECT_EQ(pushed, appended);
    EXPECT_EQ(appended.size(), expected.size());
}

TEST_P(ByteListLength, CopiesAreIndependent) {
    const std::vector<std::uint8_t> bytes = Counting(GetParam());
    ByteList original;
    original.append(bytes);
    ByteList copy = original;
    ASSERT_EQ(copy, original);
    if (!bytes.empty()) {
        copy[bytes.size() - 1] = static_cast<std::uint8_t>(copy[bytes.size() - 1] + 1);
        EXPECT_FALSE(copy == original);
        EXPECT_EQ(Contents(original), bytes);
    }
}

TEST_P(ByteListLength, RefillsAfterClear) {
    ByteList list;
    list.append(Counting(ByteList::Capacity));
    list.clear();
    EXPECT_TRUE(list.empty());
    const std::vector<std::uint8_t> bytes = Counting(GetParam());
    for (std::uint8_t b : bytes) list.push_back(b);
    EXPECT_EQ(Contents(list), bytes);
}

// The run may be just long enough or much longer, and the list may hold
// bytes before, fewer or more than a quick copy takes: only the first n bytes
// of the run remain.
TEST_P(ByteListLength, AssignPrefixKeepsExactlyTheRunsFirstBytes) {
    const std::size_t n = GetParam();
    const std::vector<std::uint8_t> run = Counting(ByteList::Capacity);
    const std::vector<std::uint8_t> expected(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t runSize : {n, std::min(n + ByteList::QuickCopyBytes, ByteList::Capacity)}) {
        for (std::size_t before : {std::size_t{0}, std::size_t{3}, ByteList::QuickCopyBytes + 1}) {
            SCOPED_TRACE(testing::Message() << "run " << runSize << ", before " << before);
            ByteList list;
            list.append(std::vector<std::uint8_t>(before, 0xEE));
            list.assign_prefix({run.data(), runSize}, n);
            EXPECT_EQ(Contents(list), expected);
            EXPECT_EQ(list, ByteList(list));
        }
    }
}

TEST(ByteList, HoldsNoMoreThanTheLargestFrameCarries) {
    ByteList list;
    list.append(Counting(ByteList::Capacity));
    EXPECT_THROW(list.push_back(0), std::length_error);
    ByteList almost;
    almost.append(Counting(ByteList::Capacity - 1));
    EXPECT_THROW(almost.append(Counting(2)), std::length_error);
    EXPECT_EQ(almost.size(), ByteList::Capacity - 1);
}

// A move hands the bytes over, whether they live in the list or on the heap,
// and leaves the source empty and usable.
TEST_P(ByteListLength, MovesHandTheBytesOver) {
    const std::vector<std::uint8_t> bytes = Counting(GetParam());
    ByteList source;
    source.append(bytes);
    ByteList moved = std::move(source);
    EXPECT_EQ(Contents(moved), bytes);
    EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty by design
    source.push_back(1);
    ByteList assigned{9, 9};
    assigned = std::move(moved);
    EXPECT_EQ(Contents(assigned), bytes);
    EXPECT_EQ(Contents(source), std::vector<std::uint8_t>{1});
}
