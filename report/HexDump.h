#pragma once
// The hex dump as the user pastes it: hexadecimal tokens separated by blanks,
// tabs and line breaks, over any number of lines.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace report {

// Where a token stands in the text, in UTF-16 code units.
struct TokenSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct HexDump {
    static constexpr int Capacity = 261; // the largest long frame, L = 255

    std::array<std::uint8_t, Capacity> FrameBytes{}; // zero past count
    int count = 0;
    std::vector<TokenSpan> tokens; // one per byte, in order; none when read from UTF-8

    [[nodiscard]] std::uint8_t SecondByte() const { return FrameBytes[1]; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const {
        return {FrameBytes.data(), static_cast<std::size_t>(count)};
    }
};

// The byte whose token holds the text position, its end included (a caret
// just after a token still points at it); -1 between tokens.
[[nodiscard]] int ByteAtTextPosition(const HexDump& dump, qsizetype position);

// Reads every token as a hexadecimal number of up to 32 bits and keeps its low
// 8 bits. Throws AnalysisError for a token that is not such a number and for
// more tokens than a long frame can hold.
[[nodiscard]] HexDump ParseHexDump(QStringView text);
// The same for UTF-8 text, as the command line reads it, byte by byte
// without decoding it first; it keeps no token spans. Throws what reading it
// as text throws.
[[nodiscard]] HexDump ParseHexDump(QByteArrayView utf8);

// The longest paste the dump box takes as it comes: a long frame written out
// generously is far shorter, while a text box takes seconds to lay out
// megabytes of text.
inline constexpr qsizetype PasteLimit = 64 * 1024;

// What a paste puts into the dump box: the text itself up to PasteLimit,
// beyond it its tokens joined by single blanks. A long paste that cannot be
// one frame throws the AnalysisError that analysing it would give.
[[nodiscard]] QString DumpPaste(const QString& text);

} // namespace report
