#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>

namespace mbus {

// A growable list of raw record bytes. No field of an M-Bus record can
// outgrow a long frame (at most 252 user-data bytes), so a list holds at most
// Capacity bytes. Real records keep a few bytes a list (an extension chain, a
// number of at most eight bytes), and InlineBytes of them live in the list
// itself; only a longer list (a long text, a long plain-text unit) takes room
// for Capacity bytes on the heap, once.
class ByteList {
public:
    static constexpr std::size_t Capacity = 255;
    static constexpr std::size_t InlineBytes = 16;
    // A list of at most this many bytes is filled by one copy of this fixed
    // size when the run it comes from is that long, cheaper than a copy of n
    // bytes (extension chains and fixed-length values are all this short).
    static constexpr std::size_t QuickCopyBytes = InlineBytes;

    ByteList() noexcept {} // NOLINT(modernize-use-equals-default): "= default" would zero-fill the inline bytes
    ByteList(std::initializer_list<std::uint8_t> bytes) { append(bytes); }
    ByteList(const ByteList& other) { append(other.span()); }
    ByteList(ByteList&& other) noexcept { TakeFrom(other); }
    ByteList& operator=(const ByteList& other) {
        if (this != &other) {
            clear();
            append(other.span());
        }
        return *this;
    }
    ByteList& operator=(ByteList&& other) noexcept {
        if (this != &other) {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~ByteList() { Release(); }

    void push_back(std::uint8_t b) {
        if (count_ == Capacity) throw std::length_error("ByteList is full");
        if (count_ == InlineBytes) MoveToHeap();
        data()[count_++] = b;
    }
    void append(std::span<const std::uint8_t> more) {
        if (more.size() > Capacity - count_) throw std::length_error("ByteList is full");
        if (count_ + more.size() > InlineBytes) MoveToHeap();
        std::copy(more.begin(), more.end(), data() + count_);
        count_ = static_cast<std::uint8_t>(count_ + more.size());
    }
    // Replaces the bytes with the first n of run (n <= run.size()); what a
    // quick copy takes past n is never read.
    void assign_prefix(std::span<const std::uint8_t> run, std::size_t n) {
        if (n <= QuickCopyBytes && run.size() >= QuickCopyBytes) {
            std::memcpy(data(), run.data(), QuickCopyBytes);
            count_ = static_cast<std::uint8_t>(n);
            return;
        }
        clear();
        append(run.first(n));
    }
    // Empties the list; room taken on the heap stays for the next bytes.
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
    [[nodiscard]] const std::uint8_t* data() const noexcept { return onHeap_ ? heap_ : inline_; }
    [[nodiscard]] std::uint8_t* data() noexcept { return onHeap_ ? heap_ : inline_; }

    void MoveToHeap() {
        if (onHeap_) return;
        auto* heap = new std::uint8_t[Capacity];
        std::memcpy(heap, inline_, count_);
        heap_ = heap;
        onHeap_ = true;
    }
    void Release() noexcept {
        if (onHeap_) delete[] heap_;
        onHeap_ = false;
        count_ = 0;
    }
    // Leaves other empty. The inline bytes are copied whole, as one fixed-size
    // copy: those past count_ are never read.
    void TakeFrom(ByteList& other) noexcept {
        if (other.onHeap_) {
            heap_ = other.heap_;
            onHeap_ = true;
            other.onHeap_ = false;
        } else {
            std::memcpy(inline_, other.inline_, InlineBytes);
        }
        count_ = other.count_;
        other.count_ = 0;
    }

    union {
        std::uint8_t inline_[InlineBytes]; // NOLINT(modernize-avoid-c-arrays): a union member
        std::uint8_t* heap_;               // Capacity bytes, while onHeap_
    };
    std::uint8_t count_ = 0;
    bool onHeap_ = false;
};

} // namespace mbus
