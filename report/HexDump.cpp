#include "HexDump.h"

#include "AnalysisError.h"
#include "Formatting.h"
#include "HexCharacters.h"
#include "ShownText.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <type_traits>

namespace report {
namespace {

AnalysisError TooManyBytes() { return AnalysisError("Слишком много байт: пакет M-Bus не длиннее 261 байта"); }

// A dump's tokens are separated by blanks and line breaks only; any other
// character that is no hex digit makes its token invalid.
constexpr std::string_view DumpSeparators = " \t\r\n";
constexpr auto CharacterClasses = HexCharacterClasses<128>(DumpSeparators);

std::int8_t ClassOf(char16_t c) { return c < CharacterClasses.size() ? CharacterClasses[c] : NotHexDigit; }

// The same classes for every byte of UTF-8 text: a byte from 0x80 up is part
// of a character that no dump holds.
constexpr auto ByteClasses = HexCharacterClasses<256>(DumpSeparators);

std::int8_t ClassOf(unsigned char b) { return ByteClasses[b]; }

// A token is read as "$" + token: hex digits only, and a value that fits 32
// bits. The message names the token up to the next separator; a long one by
// its first characters, so that a megabyte of junk gives a line, not a
// megabyte, and every character of it visibly.
[[noreturn]] void NotAnInteger(QStringView text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size() && end - start <= QuotedTokenLength && ClassOf(text[end].unicode()) != Separator) ++end;
    QStringView token = text.sliced(start, end - start);
    const bool shortened = token.size() > QuotedTokenLength;
    if (shortened) token.truncate(QuotedTokenLength - (token[QuotedTokenLength - 1].isHighSurrogate() ? 1 : 0));
    const QString quoted = VisibleControls(token) + (shortened ? QStringLiteral("…") : QString());
    throw AnalysisError(("''$" + quoted + "'' is not a valid integer value").toStdString());
}

qsizetype LongestLine(QStringView text) {
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

// Almost every token of a dump is two hex digits followed by a separator
// or the end of the text: such a token is read whole, here, rather than
// character by character as any other token is. Gives the byte, or -1
// for any other token.
template <class Unit> int DigitPairAt(const Unit* text, qsizetype at, qsizetype end) {
    if (end - at < 2) return -1;
    const std::int8_t high = ClassOf(text[at]);
    const std::int8_t low = ClassOf(text[at + 1]);
    if ((high | low) < 0 || (end - at > 2 && ClassOf(text[at + 2]) != Separator)) return -1;
    return high << 4 | low;
}

// A run of such tokens, each followed by a separator, is read here with one
// test for the end of the text and of the frame for the whole run rather
// than for each token. Returns where the run stops: at the end of the text
// or of the frame, or at the first token or separator of any other kind.
template <class Unit> qsizetype ReadDigitPairs(const Unit* text, qsizetype position, qsizetype last, HexDump& dump, int& count) {
    const qsizetype pairs = std::min<qsizetype>((last - position) / 3, HexDump::Capacity - count);
    for (qsizetype k = 0; k < pairs; ++k, position += 3) {
        const int pair = DigitPairAt(text, position, position + 3); // the separator within the three
        if (pair < 0) break;
        dump.FrameBytes[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(pair);
        if constexpr (std::is_same_v<Unit, char16_t>) dump.tokens.push_back({position, 2});
    }
    return position;
}

// UTF-8 text that is no plain dump; it is read again as text, so that the
// message names the token exactly as for the window.
struct NotPlainDump {};

// The one reading of a dump, over UTF-16 code units or UTF-8 bytes. Spans
// are kept for text (the window shows where each byte stands).
template <class Unit> HexDump ReadDump(const Unit* text, qsizetype size) {
    constexpr bool IsText = std::is_same_v<Unit, char16_t>;
    // Blanks and control characters at either end are dropped; inside the
    // text, a control character other than a separator belongs to its token.
    qsizetype first = 0;
    qsizetype last = size;
    while (first < last && text[first] <= u' ') ++first;
    while (last > first && text[last - 1] <= u' ') --last;

    HexDump dump;
    int count = 0; // kept in a local, as stores of bytes could change dump.count
    if constexpr (IsText)
        dump.tokens.reserve(static_cast<std::size_t>(std::min<qsizetype>(HexDump::Capacity, (last - first) / 2 + 1)));
    for (qsizetype position = first; position < last;) {
        position = ReadDigitPairs(text, position, last, dump, count);
        if (position == last) break;
        if (ClassOf(text[position]) == Separator) {
            ++position;
            continue;
        }
        if (count == HexDump::Capacity) throw TooManyBytes();
        if (const int pair = DigitPairAt(text, position, last); pair >= 0) {
            dump.FrameBytes[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(pair);
            if constexpr (IsText) dump.tokens.push_back({position, 2});
            position += 3;
            continue;
        }
        const qsizetype start = position;
        std::uint64_t value = 0;
        for (; position < last; ++position) {
            const std::int8_t digit = ClassOf(text[position]);
            if (digit == Separator) break;
            value = value << 4 | static_cast<std::uint8_t>(digit);
            if (digit != NotHexDigit && value <= 0xFFFF'FFFFu) continue;
            if constexpr (IsText) NotAnInteger(QStringView(text, last), start);
            else throw NotPlainDump{};
        }
        dump.FrameBytes[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value);
        if constexpr (IsText) dump.tokens.push_back({start, position - start});
    }
    dump.count = count;
    return dump;
}

} // namespace

HexDump DumpOfBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > HexDump::Capacity) throw TooManyBytes();
    HexDump dump;
    std::copy(bytes.begin(), bytes.end(), dump.FrameBytes.begin());
    dump.count = static_cast<int>(bytes.size());
    return dump;
}

HexDump ParseHexDump(QStringView text) { return ReadDump(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }

HexDump ParseHexDump(QByteArrayView utf8) {
    try {
        return ReadDump(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
    } catch (const NotPlainDump&) {
        return ParseHexDump(QString::fromUtf8(utf8));
    }
}

QString TooLongText() { return QStringLiteral("Слишком длинный текст: дамп пакета M-Bus не длиннее 1 МиБ"); }

QString DumpPaste(const QString& text) {
    if (text.size() > DumpLimit) throw AnalysisError(TooLongText().toStdString());
    if (text.size() <= PasteLimit && LongestLine(text) <= PasteLineLimit) return text;
    const HexDump dump = ParseHexDump(text);
    QStringList bytes;
    for (int k = 0; k < dump.count; ++k) bytes.append(Hex(dump.FrameBytes[static_cast<std::size_t>(k)]));
    return bytes.join(QLatin1Char(' '));
}

int ByteAtTextPosition(const HexDump& dump, qsizetype position) {
    const auto after = std::upper_bound(dump.tokens.begin(), dump.tokens.end(), position,
                                        [](qsizetype at, const TokenSpan& token) { return at < token.start; });
    if (after == dump.tokens.begin()) return -1;
    const TokenSpan& token = *std::prev(after);
    return position <= token.start + token.length ? static_cast<int>(std::prev(after) - dump.tokens.begin()) : -1;
}

} // namespace report
