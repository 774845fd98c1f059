#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

namespace mbus {

// A growable list of raw record bytes, kept in the list itself. No field of
// an M-Bus record can outgrow a long frame (at most 252 user-data bytes), so
// room for 255 bytes holds any of them and the list never touches the heap:
// a new list is one store, letting one go frees nothing, and a copy is one
// copy of fixed size. Only as many bytes as a field holds are ever written,
// so the room costs memory (about 1 KB a record) but no time.
class ByteList {
public:
    static constexpr std::size_t Capacity = 255;
    // A list of at most this many bytes is filled by one copy of this fixed
    // size when the run it comes from is that long, far cheaper than a copy of
    // n bytes (extension chains and fixed-length values are all this short).
    static constexpr std::size_t QuickCopyBytes = 16;

    ByteList() noexcept {} // NOLINT(modernize-use-equals-default): "= default" would zero-fill bytes_ on value-initialisation
    ByteList(std::initializer_list<std::uint8_t> bytes) { append(bytes); }

    void push_back(std::uint8_t b) {
        if (count_ == Capacity) throw std::length_error("ByteList is full");
        bytes_[count_++] = b;
    }
    void append(std::span<const std::uint8_t> more) {
        if (more.size() > Capacity - count_) throw std::length_error("ByteList is full");
        std::copy(more.begin(), more.end(), bytes_.begin() + count_);
        count_ = static_cast<std::uint8_t>(count_ + more.size());
    }
    // Replaces the bytes with the first n of run (n <= run.size()); what a
    // quick copy takes past n is never read.
    void assign_prefix(std::span<const std::uint8_t> run, std::size_t n) {
        if (n <= QuickCopyBytes && run.size() >= QuickCopyBytes) {
            std::copy_n(run.begin(), QuickCopyBytes, bytes_.begin());
            count_ = static_cast<std::uint8_t>(n);
            return;
        }
        clear();
        append(run.first(n));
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
    // Only the first count_ bytes are ever read: left unfilled, a new list
    // costs one store.
    std::array<std::uint8_t, Capacity> bytes_;
    std::uint8_t count_ = 0;
};

} // namespace mbus
