#include <zorvik/StandardReading.h>

#include "DataField.h"
#include "DescriptionTable.h"
#include "tables/VifTables.h"

#include <zorvik/TaggedValue.h>

#include <algorithm>
#include <array>
#include <optional>

namespace mbus {
namespace {

using namespace tables;

// What a code says of every value it heads, read from its row of the code
// tables, which write "quantity, единица 10^k unit" or "quantity, time unit".
struct CodeReading {
    std::string_view quantity;
    std::string_view unit;
    int exponent = 0;
    bool reserved = false;
};

struct UnitWord {
    std::string_view word;
    std::string_view unit;
};

// The words the tables write after a quantity that name a unit, and the unit's short name.
constexpr auto UnitWords = std::to_array<UnitWord>({
    {"секунды", "с"},
    {"минуты", "мин"},
    {"часы", "ч"},
    {"сутки", "сут"},
    {"месяцы", "мес"},
    {"годы", "год"},
    {"бод", "бод"},
    {"безразмерные", ""},
});

constexpr std::optional<std::string_view> UnitOfWord(std::string_view word) {
    for (const UnitWord& unitWord : UnitWords)
        if (unitWord.word == word) return unitWord.unit;
    return std::nullopt;
}

// A unit's size written as a decimal: "1", "0,1", "0,001".
consteval int DecimalExponent(std::string_view size) {
    if (size == "1") return 0;
    if (!size.starts_with("0,") || !size.ends_with('1') || size.find_first_not_of('0', 2) != size.size() - 1)
        throw "a unit's size is 1, 0,1, 0,01 and so on";
    return -static_cast<int>(size.size() - 2);
}

// What a row says of a byte that fits it: the quantity is the text before the
// first ", " or ": "; after a comma come the unit's size and name
// ("единица 10^-3 м³", "единица 0,1 куб. фута") or a time unit, chosen by the
// byte's bits; words that name no unit belong to the quantity.
consteval CodeReading ReadRow(const CodeRow& row, std::uint8_t byte) {
    const std::string_view text = row.text;
    CodeReading reading;
    if (text == "резерв") return {text, {}, 0, true};
    const std::size_t comma = text.find(", ");
    reading.quantity = text.substr(0, std::min(comma, text.find(": ")));
    if (reading.quantity.size() != comma) return reading;

    std::string_view rest = text.substr(comma + 2);
    constexpr std::string_view UnitOf = "единица ";
    if (rest.starts_with(UnitOf)) {
        rest.remove_prefix(UnitOf.size());
        const std::size_t blank = rest.find(' ');
        reading.unit = rest.substr(blank + 1);
        if (rest.starts_with('{')) {
            const TextField field = TextField::At(rest, 0);
            reading.exponent = static_cast<int>(row.coding.Value(field.letter, byte)) + field.Offset();
        } else {
            reading.exponent = DecimalExponent(rest.substr(0, blank));
        }
        return reading;
    }
    const bool chosen = rest.starts_with('{');
    std::string_view word = rest;
    if (chosen) {
        const TextField field = TextField::At(rest, 0);
        word = field.Choice(row.coding.Value(field.letter, byte));
    }
    if (const std::optional<std::string_view> unit = UnitOfWord(word)) {
        reading.unit = *unit;
    } else if (!chosen) {
        reading.quantity = text; // the words after the comma are part of the quantity
    }
    return reading;
}

// Every byte read in a table when the program is built.
template <const auto& Table> consteval std::array<CodeReading, 256> ReadingsOf() {
    std::array<CodeReading, 256> readings{};
    for (unsigned byte = 0; byte < readings.size(); ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        readings[byte] = ReadRow(
            *std::find_if(Table.begin(), Table.end(), [b](const CodeRow& row) { return row.coding.Fits(b); }), b);
    }
    return readings;
}
template <const auto& Table> constexpr std::array<CodeReading, 256> Readings = ReadingsOf<Table>();

static_assert(Readings<VifeAfterFD>[0x48].quantity == "напряжение" && Readings<VifeAfterFD>[0x48].exponent == -1 &&
              Readings<VifeAfterFD>[0x48].unit == "В");
static_assert(Readings<PrimaryVif>[0x20].unit == "с" && Readings<PrimaryVif>[0x6E].unit.empty() &&
              Readings<PrimaryVif>[0x6E].quantity == "единицы распределителя тепла (H.C.A.)");
static_assert(Readings<VifeAfterFB>[0x21].exponent == -1 &&
              Readings<VifeAfterFD>[0x1D].quantity.ends_with("интервалы"));

// The record table (DescriptionTable.h) gives the specified texts of some of
// the standard's rows: each of its rows must cover the bytes of the standard
// row of the same coding, and scale by that row's power of ten, so that the
// record's own multiplier and the standard reading never part.
template <const auto& Table> consteval bool DescriptionsAgree(Tested tested) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const auto described = std::find_if(DescriptionRows.begin(), DescriptionRows.end(), [&](const DescriptionRow& row) {
            return row.tested == tested && row.mask.Fits(b);
        });
        if (described == DescriptionRows.end()) continue;
        const CodeRow& standard = *std::find_if(Table.begin(), Table.end(), [b](const CodeRow& row) { return row.coding.Fits(b); });
        if (standard.coding.Text() != described->mask.Text()) return false;
        const Factor& mult = described->mult;
        if (mult.rule == Factor::Rule::PowerOfTen &&
            Readings<Table>[byte].exponent != static_cast<int>(described->mask.Value('n', b)) + mult.exponentOffset)
            return false;
    }
    return true;
}
static_assert(DescriptionsAgree<PrimaryVif>(Tested::Vif) && DescriptionsAgree<VifeAfterFB>(Tested::VifeAfterFB) &&
                  DescriptionsAgree<VifeAfterFD>(Tested::VifeAfterFD),
              "a row of the record table departs from the standard's row of its coding");

// 10^0 to 10^22, each a double exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value × 10^exponent. A negative power divides by the exact 10^-exponent, so
// that 2301 at 10^-1 is the double nearest 230.1, as 2301 × 0.1 is not.
double Scaled(double value, int exponent) {
    const std::size_t power = static_cast<std::size_t>(std::min(exponent < 0 ? -exponent : exponent, 22));
    return exponent < 0 ? value / ExactPowersOfTen[power] : value * ExactPowersOfTen[power];
}

bool IsExtension(std::uint8_t vif) { return vif == AlternateExtensionVif || vif == MainExtensionVif; }

const CodeReading& CodeOf(const Block& record) {
    if (record.VIFE.empty() || !IsExtension(record.VIF)) return Readings<PrimaryVif>[record.VIF];
    return record.VIF == MainExtensionVif ? Readings<VifeAfterFD>[record.VIFE[0]]
                                          : Readings<VifeAfterFB>[record.VIFE[0]];
}

// The value after the code's power of ten and the correcting VIFEs; those
// after a manufacturer's VIFE are the manufacturer's.
double CorrectedNumber(const Block& record, int vifExponent) {
    const double raw = ValueAsDouble(record.varValue);
    const std::size_t first = IsExtension(record.VIF) ? 1 : 0;
    if (record.VIFE.size() <= first) return Scaled(raw, vifExponent); // most records: no VIFE to read
    int exponent = vifExponent;
    std::optional<int> offsetExponent;
    for (std::size_t k = first; k < record.VIFE.size(); ++k) {
        const std::uint8_t vife = record.VIFE[k];
        if (ManufacturerVif.Fits(vife)) break;
        if (CorrectionFactorVife.Fits(vife))
            exponent += static_cast<int>(CorrectionFactorVife.Value('n', vife)) + CorrectionFactorOffset;
        if (CorrectionOffsetVife.Fits(vife))
            offsetExponent = static_cast<int>(CorrectionOffsetVife.Value('n', vife)) + CorrectionOffsetOffset;
        if (ThousandfoldVife.Fits(vife)) exponent += 3;
    }
    const double number = Scaled(raw, exponent);
    return offsetExponent ? number + Scaled(1, *offsetExponent + vifExponent) : number;
}

} // namespace

StandardReading ReadByStandard(const Block& record) {
    const CodeReading& code = CodeOf(record);
    StandardReading reading;
    reading.quantity = code.quantity;
    if (code.reserved) return reading;
    using Kind = StandardReading::Kind;
    if (ManufacturerVif.Fits(record.VIF) ||
        (record.VType == ValueTypes::vtStr && VariableLengthInfo(record.LVAR).form == VariableForm::Raw)) {
        reading.kind = Kind::Bytes;
        reading.bytes = record.Value.span();
        return reading;
    }
    switch (record.VType) {
    case ValueTypes::vtDate:
    case ValueTypes::vtDateTime:
        if (const auto* moment = std::get_if<TDateTime>(&record.varValue); moment && record.Valid == 1) {
            reading.kind = Kind::Moment;
            reading.moment = *moment;
            reading.withTime = record.VType == ValueTypes::vtDateTime;
        }
        return reading;
    default:
        // A text, also one a description hook put where a number was.
        if (const auto* text = std::get_if<ByteString>(&record.varValue)) {
            reading.kind = Kind::Text;
            reading.text = text->bytes;
            return reading;
        }
        break;
    }
    if (record.Value.empty()) return reading;
    reading.kind = Kind::Number;
    reading.number = CorrectedNumber(record, code.exponent);
    reading.unit = PlainTextUnitVif.Fits(record.VIF) ? std::string_view(record.VIFString) : code.unit;
    return reading;
}

} // namespace mbus
