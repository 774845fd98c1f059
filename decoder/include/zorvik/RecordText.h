#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace mbus {

// A record's text (its description, unit, plain-text unit), read like a
// std::string_view.
//
// The decoder gives every record one of its own finished texts, which last
// as long as the program: the record then only points at it, so describing,
// copying and discarding a record allocate nothing (a Russian description
// is too long for std::string's own buffer, and a frame has dozens of
// records). A text that a caller assigns or extends, a LocalDescribeVIF hook
// for instance, is kept in storage of its own, which a copy of the record
// copies. Either way the text is followed by a NUL, so c_str() holds.
class RecordText {
public:
    RecordText() noexcept = default;
    RecordText(std::string_view text) { Own(text); }
    RecordText(const std::string& text) : RecordText(std::string_view(text)) {}
    RecordText(const char* text) : RecordText(std::string_view(text)) {}

    RecordText(const RecordText& other) {
        if (other.owned_) {
            Own(other.view());
        } else {
            text_ = other.text_;
            size_ = other.size_;
        }
    }
    RecordText(RecordText&& other) noexcept { Swap(other); }
    RecordText& operator=(RecordText other) noexcept {
        Swap(other);
        return *this;
    }
    ~RecordText() {
        if (owned_) delete[] text_;
    }

    // One of the decoder's own texts rather than a caller's: an output may
    // copy it without looking for bytes to escape.
    [[nodiscard]] bool IsLasting() const noexcept { return !owned_; }

    RecordText& operator+=(std::string_view more) {
        std::string joined;
        joined.reserve(size() + more.size());
        joined.append(view()).append(more);
        return *this = RecordText(joined);
    }

    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }
    operator std::string_view() const noexcept { return view(); } // NOLINT: read as text wherever text is taken
    [[nodiscard]] const char* c_str() const noexcept { return text_; }
    [[nodiscard]] const char* data() const noexcept { return text_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] std::string_view::const_iterator begin() const noexcept { return view().begin(); }
    [[nodiscard]] std::string_view::const_iterator end() const noexcept { return view().end(); }

    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    friend bool operator==(const RecordText& a, const Text& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const RecordText& text);

private:
    // Only the decoder makes lasting texts: a caller's text, a hook's for
    // instance, may hold bytes an output has to escape.
    friend struct LastingTexts;
    // A text that outlives every record and is followed by a NUL: the
    // decoder's own tables, whose texts hold no quote, backslash or control
    // character (RowMeanings.cpp checks them while compiling).
    [[nodiscard]] static RecordText Lasting(std::string_view text) noexcept {
        RecordText lasting;
        lasting.PointAt(text);
        return lasting;
    }
    // Points a text that owns nothing, as each text of a record the decoder
    // has just made, at a lasting text: no owned text to let go first.
    void PointAt(std::string_view lasting) noexcept {
        text_ = lasting.data();
        size_ = static_cast<std::uint32_t>(lasting.size());
    }

    void Own(std::string_view text) {
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("RecordText is too long");
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        text_ = copy;
        size_ = static_cast<std::uint32_t>(text.size());
        owned_ = true;
    }
    void Swap(RecordText& other) noexcept {
        std::swap(text_, other.text_);
        std::swap(size_, other.size_);
        std::swap(owned_, other.owned_);
    }

    // Sixteen bytes in all, so that a record's four texts stay small.
    const char* text_ = ""; // a lasting text, or a caller's copied to the heap while owned_
    std::uint32_t size_ = 0;
    bool owned_ = false;
};

} // namespace mbus
