#include "HexDump.h"

#include "AnalysisError.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace report {
namespace {

// What a character means in a dump: a hex digit's value, or one of these.
constexpr std::int8_t Separator = -1;
constexpr std::int8_t Invalid = -2;

constexpr std::array<std::int8_t, 128> CharacterClasses = [] {
    std::array<std::int8_t, 128> classes{};
    classes.fill(Invalid);
    for (char c : {' ', '\t', '\r', '\n'}) classes[static_cast<std::size_t>(c)] = Separator;
    for (int d = 0; d < 10; ++d) classes[static_cast<std::size_t>('0' + d)] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        classes[static_cast<std::size_t>('A' + d)] = static_cast<std::int8_t>(10 + d);
        classes[static_cast<std::size_t>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return classes;
}();

std::int8_t ClassOf(char16_t c) { return c < CharacterClasses.size() ? CharacterClasses[c] : Invalid; }

// A token is read as "$" + token: hex digits only, and a value that fits 32
// bits. The message names the whole token, up to the next separator.
[[noreturn]] void NotAnInteger(QStringView text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size() && ClassOf(text[end].unicode()) != Separator) ++end;
    throw AnalysisError(("''$" + text.sliced(start, end - start).toString() + "'' is not a valid integer value")
                            .toStdString());
}

} // namespace

HexDump ParseHexDump(QStringView text) {
    // Blanks and control characters at either end are dropped; inside the
    // text, a control character other than a separator belongs to its token.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ') ++first;
    while (last > first && text[last - 1].unicode() <= u' ') --last;
    text = text.sliced(0, last);

    HexDump dump;
    dump.tokens.reserve(static_cast<std::size_t>(std::min<qsizetype>(HexDump::Capacity, (last - first) / 2 + 1)));
    for (qsizetype position = first; position < last;) {
        if (ClassOf(text[position].unicode()) == Separator) {
            ++position;
            continue;
        }
        if (dump.count == HexDump::Capacity)
            throw AnalysisError("Слишком много байт: пакет M-Bus не длиннее 261 байта");
        const qsizetype start = position;
        std::uint64_t value = 0;
        for (; position < last; ++position) {
            const std::int8_t digit = ClassOf(text[position].unicode());
            if (digit == Separator) break;
            value = value << 4 | static_cast<std::uint8_t>(digit);
            if (digit == Invalid || value > 0xFFFF'FFFFu) NotAnInteger(text, start);
        }
        dump.FrameBytes[static_cast<std::size_t>(dump.count++)] = static_cast<std::uint8_t>(value);
        dump.tokens.push_back({start, position - start});
    }
    return dump;
}

QString DumpPaste(const QString& text) {
    if (text.size() <= PasteLimit) return text;
    const HexDump dump = ParseHexDump(text);
    QStringList tokens;
    for (const TokenSpan& token : dump.tokens) tokens.append(text.sliced(token.start, token.length));
    return tokens.join(QLatin1Char(' '));
}

int ByteAtTextPosition(const HexDump& dump, qsizetype position) {
    const auto after = std::upper_bound(dump.tokens.begin(), dump.tokens.end(), position,
                                        [](qsizetype at, const TokenSpan& token) { return at < token.start; });
    if (after == dump.tokens.begin()) return -1;
    const TokenSpan& token = *std::prev(after);
    return position <= token.start + token.length ? static_cast<int>(std::prev(after) - dump.tokens.begin()) : -1;
}

} // namespace report
