/*
 * Converts a record's tagged value to a double or a 32-bit integer, choosing the conversion by the
 * type the variant holds. Numbers are cast or rounded, date-times count as days, and byte strings
 * must parse to their last byte. DecimalNumber reports unreadable text as nullopt, which
 * ParseDecimal turns into an EMbusError quoting the bytes; the integer path parses by itself, so
 * "12.0" is refused there.
 */
#include <zorvik/TaggedValue.h>

#include "CodePoints.h"

#include <zorvik/HexText.h>
#include <zorvik/Overloaded.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace mbus {
namespace {

// 0x80 to 0x9F count too, because each byte is shown as the code point of the same number.
constexpr bool IsControl(unsigned char b) { return b < 0x20 || (b >= 0x7F && b <= 0x9F); }

[[noreturn]] void NotA(const char* what, const std::string& bytes) {
    throw EMbusError("''" + QuotedBytes(bytes) + "'' is not a valid " + what + " value");
}

// Keeps out "inf" and "nan", which from_chars would accept, and a second sign as in "+-5".
bool StartsLikeANumber(const std::string& text, char decimalPoint) {
    if (text.empty()) return false;
    const std::size_t first = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return first < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == decimalPoint);
}

double ParseDecimal(const std::string& bytes) {
    const std::optional<double> number = DecimalNumber(bytes);
    if (!number) NotA("floating point", bytes);
    return *number;
}

std::int32_t ParseInteger(const std::string& bytes) {
    std::int32_t number = 0;
    const char* first = bytes.data() + (bytes.starts_with('+') ? 1 : 0);
    const char* last = bytes.data() + bytes.size();
    // One sign at most: from_chars would take the '-' of "+-5" after the '+'.
    if (first == last || (first != bytes.data() && *first == '-')) NotA("integer", bytes);
    // Overflow sets error ("2147483648"), while trailing text leaves end short of last ("12 ").
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc{} || end != last) NotA("integer", bytes);
    return number;
}

std::int32_t Rounded(double number) {
    const double rounded = std::nearbyint(number);
    // The negated test also catches NaN, which fails both comparisons; the cast below would be
    // undefined for it.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw EMbusError("''" + std::to_string(number) + "'' is not a valid integer value");
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::optional<double> DecimalNumber(const std::string& bytes) {
    const char decimalPoint = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (!StartsLikeANumber(bytes, decimalPoint)) return std::nullopt;
    // from_chars takes no leading '+', so it is dropped first.
    std::string text = bytes[0] == '+' ? bytes.substr(1) : bytes;
    if (decimalPoint != '.') {
        // With a decimal comma "21,49" becomes "21.49", but a text already holding a point is
        // refused.
        if (text.find('.') != std::string::npos) return std::nullopt;
        for (char& c : text)
            if (c == decimalPoint) c = '.';
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Byte strings name themselves in messages one code point per byte, as the
// plain-text unit does. A control byte is written as #$NN, the notation the
// other messages use for bytes: a NUL would end what() there, and the others
// would garble the text the user sees.
std::string QuotedBytes(const std::string& bytes) {
    std::string text;
    // Unsigned, so that 0xE9 stays 233 where char is signed.
    for (unsigned char b : bytes) {
        if (IsControl(b)) {
            text += "#$";
            AppendHex(text, b);
        } else {
            AppendCodePoint(text, b);
        }
    }
    return text;
}

double ValueAsDouble(const TaggedValue& value) {
    return std::visit(Overloaded{
                          [](const ByteString& s) { return ParseDecimal(s.bytes); },
                          [](TDateTime t) { return t.days; },
                          [](auto number) { return static_cast<double>(number); },
                      },
                      value);
}

std::int32_t ValueAsInt32(const TaggedValue& value) {
    // The exact overloads win over the generic one, so a double is rounded and range-checked, not
    // truncated.
    return std::visit(Overloaded{
                          [](const ByteString& s) { return ParseInteger(s.bytes); },
                          [](TDateTime t) { return Rounded(t.days); },
                          [](double number) { return Rounded(number); },
                          [](auto integer) { return static_cast<std::int32_t>(integer); },
                      },
                      value);
}

} // namespace mbus
