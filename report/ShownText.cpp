/*
 * Turns text from outside into something fit to show. Windows-1251 bytes are looked up in a table
 * of UTF-8 sequences built at compile time, while control characters become four-character
 * escapes, either in a new QString or in UTF-8 written through an OutputCursor. The UTF-8 path can
 * also rework text that the cursor has just written.
 */
#include "ShownText.h"

#include <zorvik/HexText.h>

#include <algorithm>
#include <array>

namespace report {
namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0-0xFF is А..я in order. 0x98 is
// unassigned and kept as the control character of the same value.
constexpr std::array<char16_t, 64> Windows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Each byte of Windows-1251 as UTF-8: one byte below 0x80, two above (the
// Cyrillic letters and most signs), three for the few in U+2000 and up.
struct Utf8Char {
    std::array<char, 3> bytes;
    std::uint8_t size;
};
constexpr std::array<Utf8Char, 256> Windows1251Utf8 = [] {
    std::array<Utf8Char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // Byte 0xC0 gives U+0410, which takes the two-byte branch below: 0xC0 | 0x10 and 0x80 |
        // 0x10, stored as D0 90.
        const char16_t c = b < 0x80 ? char16_t(b) : b < 0xC0 ? Windows1251High[b - 0x80] : char16_t(0x0410 + (b - 0xC0));
        Utf8Char& u = table[static_cast<std::size_t>(b)];
        if (c < 0x80) u = {{static_cast<char>(c)}, 1};
        else if (c < 0x800) u = {{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))}, 2};
        else
            u = {{static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))},
                 3};
    }
    return table;
}();

} // namespace

void AppendWindows1251(OutputCursor& out, std::string_view bytes) {
    // No table entry is longer than three bytes, so this one check covers the whole loop: 10 bytes
    // ask for room for 30.
    char* at = out.Room(3 * bytes.size());
    for (char b : bytes) {
        // Where char is signed, 0xC0 would be a negative index without the cast.
        const Utf8Char& c = Windows1251Utf8[static_cast<unsigned char>(b)];
        at = std::copy_n(c.bytes.data(), c.size, at);
    }
    out.Advance(at);
}

void AppendWindows1251(std::string& out, std::string_view bytes) {
    OutputCursor cursor(out);
    AppendWindows1251(cursor, bytes);
}

QString VisibleControls(QStringView text) {
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); };
    QString visible;
    visible.reserve(text.size());
    for (auto plain = text.begin(); plain != text.end();) {
        const auto control = std::find_if(plain, text.end(), isControl);
        visible.append(QStringView(plain, control));
        if (control == text.end()) break;
        const char16_t code = control->unicode();
        // isControl admits only codes below 0xA0, so the first index is at most 9 and both stay
        // within the sixteen digits; U+001B takes digits 1 and 11.
        const char16_t escape[] = {u'\\', u'x', static_cast<char16_t>(mbus::HexDigits[code >> 4]),
                                   static_cast<char16_t>(mbus::HexDigits[code & 15])};
        visible.append(QStringView(escape, 4));
        plain = control + 1;
    }
    return visible;
}

// Runs of characters without a control are copied whole.
void AppendVisibleControls(OutputCursor& out, std::string_view utf8) {
    const auto escape = [&out](std::uint8_t code) {
        char* at = out.Room(4);
        at = std::copy_n("\\x", 2, at);
        out.Advance(mbus::HexPairAt(at, code));
    };
    // A control character's first byte; C2 also begins the characters from U+00A0 to U+00BF.
    const auto mayBeControl = [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0xC2;
    };
    while (!utf8.empty()) {
        const auto plain = static_cast<std::size_t>(std::find_if(utf8.begin(), utf8.end(), mayBeControl) - utf8.begin());
        out.Put(utf8.substr(0, plain));
        utf8.remove_prefix(plain);
        if (utf8.empty()) break;
        const auto byte = static_cast<std::uint8_t>(utf8[0]);
        // A C2 that ends the text gets 0 here, which is outside 0x80 to 0x9F, so it is copied
        // unchanged.
        const auto next = static_cast<std::uint8_t>(utf8.size() > 1 ? utf8[1] : 0);
        if (byte != 0xC2) {
            escape(byte);
        } else if (next >= 0x80 && next < 0xA0) {
            // The second byte equals the code point: C2 85 is U+0085 and is escaped as 85. The C2
            // is dropped here, its follower by the removal that all branches share.
            escape(next);
            utf8.remove_prefix(1);
        } else {
            // Only the C2 goes out now; in C2 A0, the A0 follows with the next plain run.
            out.Put(utf8[0]);
        }
        utf8.remove_prefix(1);
    }
}

void MakeControlsVisible(OutputCursor& out, std::size_t from) {
    // A copy is needed because an escape is longer than what it replaces: writing in place would
    // overrun text not yet read, and Room may move the string.
    const std::string written(out.WrittenSince(from));
    out.CutBackTo(from);
    AppendVisibleControls(out, written);
}

} // namespace report
