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
// itself, which is 16 bytes with its count; only a longer list (a long text,
// a long plain-text unit) takes room for Capacity bytes on the heap, once.
class ByteList {
public:
    static constexpr std::size_t Capacity = 255;
    static constexpr std::size_t InlineBytes = 14;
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
    [[nodiscard]] const std::uint8_t* data() const noexcept { return onHeap_ ? Heap() : room_; }
    [[nodiscard]] std::uint8_t* data() noexcept { return onHeap_ ? Heap() : room_; }

    // While onHeap_, the room's first bytes hold the pointer to the heap's.
    [[nodiscard]] std::uint8_t* Heap() const noexcept {
        std::uint8_t* heap = nullptr;
        std::memcpy(&heap, room_, sizeof heap);
        return heap;
    }
    void MoveToHeap() {
        if (onHeap_) return;
        auto* heap = new std::uint8_t[Capacity];
        std::memcpy(heap, room_, count_);
        std::memcpy(room_, &heap, sizeof heap);
        onHeap_ = true;
    }
    void Release() noexcept {
        if (onHeap_) delete[] Heap();
        onHeap_ = false;
        count_ = 0;
    }
    // Leaves other empty. The room is copied whole, as one fixed-size copy,
    // whether it holds bytes (those past count_ are never read) or the pointer.
    void TakeFrom(ByteList& other) noexcept {
        std::memcpy(room_, other.room_, InlineBytes);
        onHeap_ = other.onHeap_;
        count_ = other.count_;
        other.onHeap_ = false;
        other.count_ = 0;
    }

    alignas(std::uint8_t*) std::uint8_t room_[InlineBytes]; // NOLINT(modernize-avoid-c-arrays): raw room, or the heap pointer
    std::uint8_t count_ = 0;
    bool onHeap_ = false;
};

static_assert(sizeof(ByteList) == 16);

} // namespace mbus
