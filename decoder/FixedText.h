#pragma once
// A short text written into room of its own, for texts whose longest form is
// known: the meanings of a byte worked out while compiling (CodeTable.h), a
// field's name (FieldMap.cpp). For a few bytes, std::string's appends cost
// more than the bytes; here an append is one check and one copy. Writing
// past the room throws, which while compiling means the program does not build.

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace mbus {

template <std::size_t Room> class FixedText {
public:
    constexpr FixedText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    constexpr FixedText& operator+=(std::string_view text) {
        if (text.size() > Room - size_) throw std::length_error("a text is longer than the room made for it");
        // While compiling, a plain loop: the compilers count the steps of
        // that work, and every meaning of every byte is built so.
        if (std::is_constant_evaluated()) {
            for (char c : text) chars_[size_++] = c;
        } else if (!text.empty()) { // an empty view may hold no pointer, which memcpy must not get
            std::memcpy(chars_.data() + size_, text.data(), text.size());
            size_ += text.size();
        }
        return *this;
    }
    constexpr void clear() noexcept { size_ = 0; }
    [[nodiscard]] constexpr std::string_view view() const noexcept { return {chars_.data(), size_}; }

private:
    std::array<char, Room> chars_{};
    std::size_t size_ = 0;
};

} // namespace mbus
