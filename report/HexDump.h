#pragma once
// The hex dump as the user pastes it: hexadecimal tokens separated by blanks,
// tabs and line breaks, over any number of lines.

#include <zorvik/MBus.h>

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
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
    // The size the frame gives itself: L, the second byte, and the bytes around the L counted ones.
    [[nodiscard]] int DeclaredSize() const { return SecondByte() + static_cast<int>(mbus::FramingBytes); }
    // Bytes read after the end of the frame the dump declares (a second
    // frame on the same line, say), which the decoder does not look at.
    [[nodiscard]] int TrailingBytes() const { return std::max(count - DeclaredSize(), 0); }
};

// The byte whose token holds the text position, its end included (a caret
// just after a token still points at it); -1 between tokens.
[[nodiscard]] int ByteAtTextPosition(const HexDump& dump, qsizetype position);

// How much of a bad token its error message quotes; a longer token is cut
// there and marked with "…".
inline constexpr qsizetype QuotedTokenLength = 32;

// Reads every token as a hexadecimal number of up to 32 bits and keeps its low
// 8 bits. Throws AnalysisError for a token that is not such a number and for
// more tokens than a long frame can hold.
[[nodiscard]] HexDump ParseHexDump(QStringView text);
// The same for UTF-8 text, as the command line reads it, byte by byte
// without decoding it first; it keeps no token spans. Throws what reading it
// as text throws.
[[nodiscard]] HexDump ParseHexDump(QByteArrayView utf8);

// Bytes already read (found in a log, received from a meter) as a dump
// without token spans. Throws AnalysisError for more bytes than a long frame
// can hold, as ParseHexDump does for as many tokens.
[[nodiscard]] HexDump DumpOfBytes(std::span<const std::uint8_t> bytes);

// The most text one dump may have: characters in the window, bytes of input
// on the command line (a whole input, or one line with --lines). A long frame
// written out generously takes a few kilobytes; this is far above that, and
// still small in memory and quick to read.
inline constexpr qsizetype DumpLimit = 1 << 20;

// What a dump past DumpLimit is refused with.
[[nodiscard]] QString TooLongText();

// The most text the dump box takes from a paste as it comes, in all and on
// one line: a text box takes a noticeable time to lay out one long line, and
// seconds for megabytes. A long frame written out generously fits both.
inline constexpr qsizetype PasteLimit = 64 * 1024;
inline constexpr qsizetype PasteLineLimit = 4 * 1024;

// What a paste puts into the dump box: the text itself within the paste
// limits; beyond them its bytes as two hex digits each, joined by blanks,
// which analyse the same. A paste past DumpLimit, or one that cannot be a
// frame, throws the AnalysisError that analysing it would give.
[[nodiscard]] QString DumpPaste(const QString& text);

} // namespace report
