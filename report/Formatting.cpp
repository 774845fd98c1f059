#include "Formatting.h"

#include <zorvik/DayCount.h>
#include <zorvik/DecimalText.h>

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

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

using Field = DateTimeWriter::Field;

// A QLocale date or time format as fields, or nothing when it holds a field
// that is neither numeric nor a month's name (names of days, milliseconds,
// time zones).
std::optional<std::vector<Field>> FormatFields(const QString& format) {
    std::vector<Field> fields;
    const auto text = [&fields](QStringView part) {
        if (fields.empty() || fields.back().kind != Field::Kind::Text) fields.push_back({Field::Kind::Text, 1, {}});
        fields.back().text += part.toUtf8().toStdString();
    };
    for (qsizetype k = 0; k < format.size();) {
        const QChar c = format[k];
        qsizetype run = 1;
        while (k + run < format.size() && format[k + run] == c) ++run;
        if (c == u'\'') {
            // '' is a quote, 'text' is text (a quote inside it is left to QLocale's check).
            if (run >= 2) {
                text(u"'");
                k += 2;
                continue;
            }
            qsizetype end = format.indexOf(u'\'', k + 1);
            if (end < 0) end = format.size();
            text(QStringView(format).sliced(k + 1, end - k - 1));
            k = end + 1;
            continue;
        }
        const auto width = static_cast<std::uint8_t>(run);
        switch (c.unicode()) {
        case u'd': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Day, width, {}}); break;
        case u'M':
            if (run > 4) return std::nullopt;
            fields.push_back({run > 2 ? Field::Kind::MonthName : Field::Kind::Month, width, {}});
            break;
        case u'y': if (run != 2 && run != 4) return std::nullopt; fields.push_back({Field::Kind::Year, width, {}}); break;
        case u'H': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Hour, width, {}}); break;
        case u'h': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Hour12, width, {}}); break;
        case u'm': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Minute, width, {}}); break;
        case u's': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Second, width, {}}); break;
        case u'A':
        case u'a':
            // "AP" and "ap" are one field, as "A" and "a" are.
            run = k + 1 < format.size() && format[k + 1] == (c == u'A' ? u'P' : u'p') ? 2 : 1;
            fields.push_back({Field::Kind::AmPm, 1, {}});
            break;
        default:
            if (c.isLetter()) return std::nullopt;
            text(QStringView(format).sliced(k, run));
        }
        k += run;
    }
    return fields;
}

bool Has(const std::vector<Field>& fields, Field::Kind kind) {
    return std::any_of(fields.begin(), fields.end(), [kind](const Field& f) { return f.kind == kind; });
}

// Moments that the fast writer is checked on: one- and two-digit fields,
// morning and afternoon, midnight, and both ends of the years the decoder gives.
constexpr std::array<double, 5> ProbeMoments = {43798 + (14 * 60 + 30) / 1440.0, 45325 + (9 * 60 + 1) / 1440.0,
                                                36526 + 5 / 1440.0, mbus::NoDateTime.days, 146097 + 12 / 24.0};

// A date as the decoder gives it: days since 30 December 1899.
double DaysOf(std::chrono::year_month_day date) {
    using namespace std::chrono;
    return static_cast<double>((sys_days{date} - sys_days{1899y / December / 30}).count());
}

} // namespace

QString Hex(std::uint8_t b) {
    const char16_t digits[2] = {static_cast<char16_t>(HexDigits[b >> 4]), static_cast<char16_t>(HexDigits[b & 15])};
    return QString(reinterpret_cast<const QChar*>(digits), 2);
}

namespace {

// The most bytes the general format writes besides its decimal point: a
// sign, 15 digits, and either an exponent ("E-308") or up to five zeros
// after the point ("0.0000").
constexpr std::size_t MostFloatBytes = 1 + 15 + 6;

// A short decimal (a count times 0.001, a temperature of two decimals) is
// its own rounding to 15 significant digits, so the decoder's writer of such
// numbers writes it, with the locale's point in place of its own. Below
// 0.00001 the general format turns scientific, which that writer does not.
char* ShortDecimal(char* at, double magnitude, std::string_view point) {
    constexpr double PlainFrom = 1e-5;
    if (magnitude < PlainFrom) return nullptr;
    char* end = mbus::ShortDecimal(at, magnitude);
    if (!end || point == ".") return end;
    char* dot = std::find(at, end, '.');
    if (dot == end) return end;
    std::memmove(dot + point.size(), dot + 1, static_cast<std::size_t>(end - dot - 1));
    std::copy(point.begin(), point.end(), dot);
    return end + point.size() - 1;
}

// Rounds once to 15 significant digits, "d.dddddddddddddde±x", then keeps
// the digits without trailing zeros and the decimal exponent.
char* FifteenDigits(char* at, double magnitude, std::string_view point) {
    char scientific[32];
    char* end = std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific, 14).ptr;
    char* e = std::find(scientific, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[15] = {scientific[0]};
    std::copy(scientific + 2, e, digits + 1);
    int count = static_cast<int>(e - scientific) - 1;
    while (count > 1 && digits[count - 1] == '0') --count;
    const auto copy = [&digits, &at](int from, int to) { at = std::copy(digits + from, digits + to, at); };
    const auto putPoint = [&point, &at] { at = std::copy(point.begin(), point.end(), at); };

    if (exponent < -5 || exponent >= 15) {
        copy(0, 1);
        if (count > 1) putPoint(), copy(1, count);
        *at++ = 'E';
        return std::to_chars(at, at + 5, exponent).ptr;
    }
    if (exponent < 0) {
        *at++ = '0';
        putPoint();
        at = std::fill_n(at, -exponent - 1, '0');
        copy(0, count);
    } else if (count <= exponent + 1) {
        copy(0, count);
        at = std::fill_n(at, exponent + 1 - count, '0');
    } else {
        copy(0, exponent + 1);
        putPoint();
        copy(exponent + 1, count);
    }
    return at;
}

} // namespace

void AppendGeneralFloat(OutputCursor& out, double value, std::string_view decimalPoint) {
    if (std::isnan(value)) return out.Put("NAN");
    if (std::isinf(value)) return out.Put(value > 0 ? "INF" : "-INF");
    if (value == 0) return out.Put('0');
    char* at = out.Room(MostFloatBytes + decimalPoint.size());
    if (value < 0) *at++ = '-';
    const double magnitude = std::fabs(value);
    char* end = ShortDecimal(at, magnitude, decimalPoint);
    out.Advance(end ? end : FifteenDigits(at, magnitude, decimalPoint));
}

void AppendDecimalDigits(OutputCursor& out, long long n, int width) {
    constexpr std::size_t MostDigits = 20; // a sign and 19 digits
    const auto wanted = static_cast<std::ptrdiff_t>(std::max(width, 1));
    char* at = out.Room(MostDigits + static_cast<std::size_t>(wanted));
    char* end = std::to_chars(at, at + MostDigits, n).ptr;
    if (end - at < wanted) {
        std::copy_backward(at, end, at + wanted);
        std::fill(at, at + (wanted - (end - at)), '0');
        end = at + wanted;
    }
    out.Advance(end);
}

std::string DecimalPointOf(const QLocale& locale) { return locale.decimalPoint().toStdString(); }

DateTimeWriter::DateTimeWriter(const QLocale& locale)
    : locale_(locale), timeFormat_(LongTimeFormatWithoutZone(locale)) {
    auto date = FormatFields(locale.dateFormat(QLocale::ShortFormat));
    auto time = FormatFields(timeFormat_);
    if (!date || !time || Has(*date, Field::Kind::AmPm)) return;
    date_ = std::move(*date);
    time_ = std::move(*time);
    if (!Has(time_, Field::Kind::AmPm))
        for (Field& f : time_)
            if (f.kind == Field::Kind::Hour12) f.kind = Field::Kind::Hour; // h is 0-23 without AM/PM
    // The AM/PM texts as QLocale writes them in this format: read off two
    // moments, so that their letter case is QLocale's own.
    const auto amPm = [this](int hour) {
        QString text;
        for (const Field& f : time_)
            if (f.kind == Field::Kind::AmPm) text = locale_.toString(QTime(hour, 0), QStringLiteral("AP"));
        return text.toStdString();
    };
    am_ = amPm(1);
    pm_ = amPm(13);
    const bool monthNames = Has(date_, Field::Kind::MonthName) || Has(time_, Field::Kind::MonthName);
    if (monthNames)
        for (int m = 1; m <= 12; ++m)
            for (const QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat})
                monthNames_[form == QLocale::LongFormat][static_cast<std::size_t>(m - 1)] =
                    locale_.monthName(m, form).toStdString();
    const auto agrees = [this](double days) {
        return WrittenText([&](OutputCursor& out) { AppendFast(out, {days}); }) ==
               WrittenText([&](OutputCursor& out) { AppendByLocale(out, {days}); });
    };
    fast_ = std::all_of(ProbeMoments.begin(), ProbeMoments.end(), agrees);
    // Month names are checked on every month.
    using namespace std::chrono;
    for (unsigned m = 1; fast_ && monthNames && m <= 12; ++m) fast_ = agrees(DaysOf(2021y / month{m} / 15));
}

void DateTimeWriter::Append(OutputCursor& out, mbus::TDateTime moment) const {
    if (fast_) AppendFast(out, moment);
    else AppendByLocale(out, moment);
}

namespace {
struct Split {
    std::chrono::year_month_day date;
    int milliseconds;
};
Split SplitMoment(mbus::TDateTime moment) {
    using namespace std::chrono;
    const double wholeDays = std::floor(moment.days);
    return {year_month_day{mbus::DayCountEpoch + days{static_cast<int>(wholeDays)}},
            static_cast<int>(std::llround((moment.days - wholeDays) * 86'400'000.0))};
}
bool HasTime(int milliseconds) { return milliseconds > 0 && milliseconds < 86'400'000; }
} // namespace

void DateTimeWriter::AppendFast(OutputCursor& out, mbus::TDateTime moment) const {
    const Split s = SplitMoment(moment);
    const int year = static_cast<int>(s.date.year());
    const auto month = static_cast<unsigned>(s.date.month());
    const auto day = static_cast<unsigned>(s.date.day());
    AppendFields(out, date_, year, month, day, 0);
    if (!HasTime(s.milliseconds)) return;
    out.Put(' ');
    AppendFields(out, time_, year, month, day, s.milliseconds);
}

void DateTimeWriter::AppendFields(OutputCursor& out, const std::vector<Field>& fields, int year, unsigned month,
                                  unsigned day, int milliseconds) const {
    const int hour = milliseconds / 3'600'000;
    for (const Field& f : fields) {
        switch (f.kind) {
        case Field::Kind::Text: out.Put(f.text); break;
        case Field::Kind::Day: AppendDecimal(out, static_cast<int>(day), f.width); break;
        case Field::Kind::Month: AppendDecimal(out, static_cast<int>(month), f.width); break;
        case Field::Kind::MonthName: out.Put(monthNames_[f.width == 4][month - 1]); break;
        case Field::Kind::Year: AppendDecimal(out, f.width == 2 ? year % 100 : year, f.width); break;
        case Field::Kind::Hour: AppendDecimal(out, hour, f.width); break;
        case Field::Kind::Hour12: AppendDecimal(out, hour % 12 == 0 ? 12 : hour % 12, f.width); break;
        case Field::Kind::Minute: AppendDecimal(out, milliseconds / 60'000 % 60, f.width); break;
        case Field::Kind::Second: AppendDecimal(out, milliseconds / 1000 % 60, f.width); break;
        case Field::Kind::AmPm: out.Put(hour < 12 ? am_ : pm_); break;
        }
    }
}

void DateTimeWriter::AppendByLocale(OutputCursor& out, mbus::TDateTime moment) const {
    const Split s = SplitMoment(moment);
    const QDate date(static_cast<int>(s.date.year()), static_cast<int>(static_cast<unsigned>(s.date.month())),
                     static_cast<int>(static_cast<unsigned>(s.date.day())));
    QString text = locale_.toString(date, QLocale::ShortFormat);
    if (HasTime(s.milliseconds))
        text += QLatin1Char(' ') + locale_.toString(QTime::fromMSecsSinceStartOfDay(s.milliseconds), timeFormat_);
    const QByteArray utf8 = text.toUtf8();
    out.Put({utf8.constData(), static_cast<std::size_t>(utf8.size())});
}

void AppendWindows1251(OutputCursor& out, std::string_view bytes) {
    char* at = out.Room(3 * bytes.size());
    for (char b : bytes) {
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
        const char16_t escape[] = {u'\\', u'x', static_cast<char16_t>(HexDigits[code >> 4]),
                                   static_cast<char16_t>(HexDigits[code & 15])};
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
        const auto next = static_cast<std::uint8_t>(utf8.size() > 1 ? utf8[1] : 0);
        if (byte != 0xC2) {
            escape(byte);
        } else if (next >= 0x80 && next < 0xA0) {
            escape(next);
            utf8.remove_prefix(1);
        } else {
            out.Put(utf8[0]);
        }
        utf8.remove_prefix(1);
    }
}

} // namespace report
