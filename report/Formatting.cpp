#include "Formatting.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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

QChar Windows1251Char(std::uint8_t b) {
    if (b < 0x80) return QChar(b);
    if (b < 0xC0) return QChar(Windows1251High[b - 0x80]);
    return QChar(static_cast<char16_t>(0x0410 + (b - 0xC0)));
}

// The long time format less its time-zone field and the blanks around it.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    return kept.simplified();
}

} // namespace

QString Hex(std::uint8_t b) {
    const char16_t digits[2] = {static_cast<char16_t>(HexDigits[b >> 4]), static_cast<char16_t>(HexDigits[b & 15])};
    return QString(reinterpret_cast<const QChar*>(digits), 2);
}

QString HexRun(std::span<const std::uint8_t> bytes) {
    QString text(static_cast<qsizetype>(bytes.size() * 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::uint8_t b : bytes) {
        *out++ = QLatin1Char(HexDigits[b >> 4]);
        *out++ = QLatin1Char(HexDigits[b & 15]);
    }
    return text;
}

QString GeneralFloat(double value, const QLocale& locale) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");

    // Round once to 15 significant digits, "d.dddddddddddddde±x", then keep
    // the digits without trailing zeros and the decimal exponent.
    char scientific[32];
    char* end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                    std::chars_format::scientific, 14).ptr;
    char* e = std::find(scientific, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[15] = {scientific[0]};
    std::copy(scientific + 2, e, digits + 1);
    int count = static_cast<int>(e - scientific) - 1;
    while (count > 1 && digits[count - 1] == '0') --count;
    const auto run = [&digits](int from, int to) { return QLatin1StringView(digits + from, to - from); };

    QString text;
    text.reserve(24);
    if (value < 0) text += QLatin1Char('-');
    const QString separator = locale.decimalPoint();
    if (exponent < -5 || exponent >= 15) {
        text += run(0, 1);
        if (count > 1) text += separator + run(1, count);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        text += QLatin1Char('0') + separator + QString(-exponent - 1, QLatin1Char('0')) + run(0, count);
    } else if (count <= exponent + 1) {
        text += run(0, count) + QString(exponent + 1 - count, QLatin1Char('0'));
    } else {
        text += run(0, exponent + 1) + separator + run(exponent + 1, count);
    }
    return text;
}

QString DateTimeText(mbus::TDateTime moment, const QLocale& locale) {
    const double wholeDays = std::floor(moment.days);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(wholeDays));
    const auto milliseconds = static_cast<int>(std::llround((moment.days - wholeDays) * 86'400'000.0));
    QString text = locale.toString(date, QLocale::ShortFormat);
    if (milliseconds > 0 && milliseconds < 86'400'000)
        text += QLatin1Char(' ') + locale.toString(QTime::fromMSecsSinceStartOfDay(milliseconds),
                                                   LongTimeFormatWithoutZone(locale));
    return text;
}

QString Windows1251(std::span<const std::uint8_t> bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::uint8_t b : bytes) *out++ = Windows1251Char(b);
    return text;
}

QString Windows1251(const std::string& bytes) {
    return Windows1251({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void AppendVisible(QString& out, QStringView text) {
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); };
    for (auto plain = text.begin(); plain != text.end();) {
        const auto control = std::find_if(plain, text.end(), isControl);
        out.append(QStringView(plain, control));
        if (control == text.end()) return;
        const char16_t code = control->unicode();
        const char16_t escape[] = {u'\\', u'x', static_cast<char16_t>(HexDigits[code >> 4]),
                                   static_cast<char16_t>(HexDigits[code & 15])};
        out.append(QStringView(escape, 4));
        plain = control + 1;
    }
}

QString VisibleControls(QStringView text) {
    QString visible;
    visible.reserve(text.size());
    AppendVisible(visible, text);
    return visible;
}

} // namespace report
