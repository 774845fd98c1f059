#pragma once

#include <concepts>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace mbus {

// A record's description or unit, read like a std::string_view.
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
    RecordText(std::string text) : owned_(std::make_unique<const std::string>(std::move(text))), view_(*owned_) {}
    RecordText(std::string_view text) : RecordText(std::string(text)) {}
    RecordText(const char* text) : RecordText(std::string(text)) {}

    RecordText(const RecordText& other) : view_(other.view_) {
        if (other.owned_) {
            owned_ = std::make_unique<const std::string>(*other.owned_);
            view_ = *owned_;
        }
    }
    // Moving keeps an owned text where it is, so the view stays valid.
    RecordText(RecordText&&) noexcept = default;
    RecordText& operator=(const RecordText& other) { return *this = RecordText(other); }
    RecordText& operator=(RecordText&&) noexcept = default;
    ~RecordText() = default;

    // One of the decoder's own texts rather than a caller's: an output may
    // copy it without looking for bytes to escape.
    [[nodiscard]] bool IsLasting() const noexcept { return !owned_; }

    RecordText& operator+=(std::string_view more) {
        std::string joined;
        joined.reserve(view_.size() + more.size());
        joined.append(view_).append(more);
        return *this = RecordText(std::move(joined));
    }

    [[nodiscard]] std::string_view view() const noexcept { return view_; }
    operator std::string_view() const noexcept { return view_; } // NOLINT: read as text wherever text is taken
    [[nodiscard]] const char* c_str() const noexcept { return view_.data(); }
    [[nodiscard]] const char* data() const noexcept { return view_.data(); }
    [[nodiscard]] std::size_t size() const noexcept { return view_.size(); }
    [[nodiscard]] bool empty() const noexcept { return view_.empty(); }
    [[nodiscard]] std::string_view::const_iterator begin() const noexcept { return view_.begin(); }
    [[nodiscard]] std::string_view::const_iterator end() const noexcept { return view_.end(); }

    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    friend bool operator==(const RecordText& a, const Text& b) noexcept {
        return a.view_ == std::string_view(b);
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
        lasting.view_ = text;
        return lasting;
    }
    // Points a text that owns nothing, as each text of a record the decoder
    // has just made, at a lasting text: no owned text to let go first.
    void PointAt(std::string_view lasting) noexcept { view_ = lasting; }

    std::unique_ptr<const std::string> owned_; // a caller's text; empty while view_ is a lasting one
    std::string_view view_ = "";
};

} // namespace mbus
