#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

namespace mbus {

// A growable list of raw record bytes. No field of an M-Bus record can outgrow
// a long frame (at most 252 user-data bytes), so it holds at most 255 bytes.
// The first InlineCapacity bytes live in the list itself: extension chains
// (at most 10 bytes in EN 13757-3) and fixed-length values (at most 8) never
// touch the heap, and a record stays small enough that a frame's records fit
// in memory the allocator keeps at hand. A longer list, such as a
// variable-length text value, moves to the heap, which then holds room for
// the largest list.
class ByteList {
public:
    static constexpr std::size_t Capacity = 255;
    static constexpr std::size_t InlineCapacity = 16;

    ByteList() noexcept {} // NOLINT(modernize-use-equals-default): "= default" would zero-fill inline_ on value-initialisation
    ByteList(std::initializer_list<std::uint8_t> bytes) { append(bytes); }
    ByteList(const ByteList& other) { append(other.span()); }
    // A moved-from list is empty and can be filled again.
    ByteList(ByteList&& other) noexcept
        : inline_(other.inline_), count_(std::exchange(other.count_, 0)), heap_(std::move(other.heap_)) {}
    ByteList& operator=(const ByteList& other) {
        if (this != &other) {
            clear();
            append(other.span());
        }
        return *this;
    }
    ByteList& operator=(ByteList&& other) noexcept {
        if (this != &other) {
            inline_ = other.inline_;
            count_ = std::exchange(other.count_, 0);
            heap_ = std::move(other.heap_);
        }
        return *this;
    }
    ~ByteList() = default;

    void push_back(std::uint8_t b) {
        // Extension chains are filled a byte at a time and nearly always fit inline.
        if (count_ < InlineCapacity) {
            inline_[count_++] = b;
            return;
        }
        append({&b, 1});
    }
    void append(std::span<const std::uint8_t> more) {
        if (more.size() > Capacity - count_) throw std::length_error("ByteList is full");
        const std::size_t total = count_ + more.size();
        if (total > InlineCapacity && !OnHeap()) {
            if (!heap_) heap_ = std::make_unique_for_overwrite<std::uint8_t[]>(Capacity);
            std::copy_n(inline_.begin(), count_, heap_.get());
        }
        std::copy(more.begin(), more.end(), (total > InlineCapacity ? heap_.get() : inline_.data()) + count_);
        count_ = static_cast<std::uint8_t>(total);
    }
    // Replaces the bytes with the first n of run (n <= run.size()). When n
    // fits inline and run holds InlineCapacity bytes, the inline array takes
    // them in one copy of fixed size, far cheaper than a copy of n bytes; what
    // it copies past n is never read.
    void assign_prefix(std::span<const std::uint8_t> run, std::size_t n) {
        if (n <= InlineCapacity && run.size() >= InlineCapacity) {
            std::copy_n(run.begin(), InlineCapacity, inline_.begin());
            count_ = static_cast<std::uint8_t>(n);
            return;
        }
        clear();
        append(run.first(n));
    }
    // Keeps the heap bytes, if any, for the next fill.
    void clear() noexcept { count_ = 0; }

    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
    [[nodiscard]] std::uint8_t operator[](std::size_t i) const noexcept { return data()[i]; }
    [[nodiscard]] std::uint8_t& operator[](std::size_t i) noexcept { return data()[i]; }
    [[nodiscard]] const std::uint8_t* begin() const noexcept { return data(); }
    [[nodiscard]] const std::uint8_t* end() const noexcept { return data() + count_; }
    [[nodiscard]] std::span<const std::uint8_t> span() const noexcept { return {begin(), size()}; }

    friend bool operator==(const ByteList& a, const ByteList& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Where the bytes are: in inline_ up to InlineCapacity of them, else in heap_.
    [[nodiscard]] bool OnHeap() const noexcept { return count_ > InlineCapacity; }
    [[nodiscard]] const std::uint8_t* data() const noexcept { return OnHeap() ? heap_.get() : inline_.data(); }
    [[nodiscard]] std::uint8_t* data() noexcept { return OnHeap() ? heap_.get() : inline_.data(); }

    // Only the first count_ bytes are ever read: left unfilled, a new list
    // costs two stores, and a move copies the array whole.
    std::array<std::uint8_t, InlineCapacity> inline_;
    std::uint8_t count_ = 0;
    std::unique_ptr<std::uint8_t[]> heap_; // Capacity bytes, once the list has outgrown inline_
};

} // namespace mbus
