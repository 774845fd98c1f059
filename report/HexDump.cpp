#include "HexDump.h"

#include "AnalysisError.h"

#include <QString>

namespace report {
namespace {

bool IsSeparator(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

[[noreturn]] void NotAnInteger(QStringView token) {
    throw AnalysisError(("''$" + token.toString() + "'' is not a valid integer value").toStdString());
}

// A token is read as "$" + token: hex digits only, and a value that fits 32 bits.
std::uint8_t TokenByte(QStringView token) {
    std::uint64_t value = 0;
    for (QChar c : token) {
        const int digit = HexValue(c);
        if (digit < 0) NotAnInteger(token);
        value = value << 4 | static_cast<unsigned>(digit);
        if (value > 0xFFFF'FFFFu) NotAnInteger(token);
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

HexDump ParseHexDump(QStringView text) {
    // Blanks and control characters at either end are dropped; inside the
    // text, a control character other than a separator belongs to its token.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ') ++first;
    while (last > first && text[last - 1].unicode() <= u' ') --last;

    HexDump dump;
    for (qsizetype position = first; position < last;) {
        if (IsSeparator(text[position])) {
            ++position;
            continue;
        }
        const qsizetype start = position;
        while (position < last && !IsSeparator(text[position])) ++position;
        if (dump.count == HexDump::Capacity)
            throw AnalysisError("Слишком много байт: пакет M-Bus не длиннее 261 байта");
        const QStringView token = text.sliced(start, position - start);
        dump.FrameBytes[static_cast<std::size_t>(dump.count++)] = TokenByte(token);
        dump.tokens.append({start, position - start});
    }
    return dump;
}

} // namespace report
