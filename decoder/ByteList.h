#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace mbus {

// A growable list of raw record bytes with its storage inline. No field of an
// M-Bus record can outgrow a long frame (at most 252 user-data bytes), so 255
// bytes always suffice and decoding a record never touches the heap.
class ByteList {
public:
    static constexpr std::size_t Capacity = 255;

    ByteList() = default;
    ByteList(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) push_back(b);
    }

    void push_back(std::uint8_t b) {
        if (count_ == Capacity) throw std::length_error("ByteList is full");
        bytes_[count_++] = b;
    }
    void append(std::span<const std::uint8_t> more) {
        if (more.size() > Capacity - count_) throw std::length_error("ByteList is full");
        std::copy(more.begin(), more.end(), bytes_.begin() + count_);
        count_ += static_cast<std::uint8_t>(more.size());
    }
    void clear() noexcept { count_ = 0; }

    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
    [[nodiscard]] std::uint8_t operator[](std::size_t i) const noexcept { return bytes_[i]; }
    [[nodiscard]] std::uint8_t& operator[](std::size_t i) noexcept { return bytes_[i]; }
    [[nodiscard]] const std::uint8_t* begin() const noexcept { return bytes_.data(); }
    [[nodiscard]] const std::uint8_t* end() const noexcept { return bytes_.data() + count_; }
    [[nodiscard]] std::span<const std::uint8_t> span() const noexcept { return {begin(), size()}; }

    friend bool operator==(const ByteList& a, const ByteList& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<std::uint8_t, Capacity> bytes_{};
    std::uint8_t count_ = 0;
};

} // namespace mbus
