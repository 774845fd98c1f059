#include "DescribeVIF.h"

#include "DateTime.h"
#include "DescriptionTable.h"
#include "TaggedValue.h"

namespace mbus {
namespace {

// 10^-9 .. 10^7 as literals, each the double nearest the exact power.
constexpr std::array<double, 17> PowersOfTen = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                                1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7};
constexpr int LowestExponent = -9;

constexpr bool EveryPowerInRange() {
    for (const DescriptionRow& row : DescriptionRows) {
        for (const Factor& f : {row.mult, row.vorlaMult}) {
            if (f.rule != Factor::Rule::PowerOfTen) continue;
            const int highestN = (1 << row.mask.variableBits) - 1;
            if (f.exponentOffset < LowestExponent ||
                f.exponentOffset + highestN >= LowestExponent + static_cast<int>(PowersOfTen.size()))
                return false;
        }
    }
    return true;
}
static_assert(EveryPowerInRange(), "a row's 10^(n+k) lies outside PowersOfTen");

constexpr std::array<double, 4> HoursPer = {1.0 / 3600, 1.0 / 60, 1, 24}; // second, minute, hour, day

constexpr std::array<std::string_view, 4> TimeUnitA = {"c.)", "мин.)", "ч.)", "дни)"};
constexpr std::array<std::string_view, 4> TimeUnitB = {" (c.)", " (мин.)", " (ч.)", " (дни)"};
constexpr std::array<std::string_view, 2> TimePointKind = {"дата)", "дата+время)"};

// By DB.FunctionField; the "х" of " maх" is Cyrillic.
constexpr std::array<std::string_view, 4> FunctionSuffix = {"", " ma\u0445 зн-е", " min зн-е",
                                                            " зн-е в период ошибки"};

std::string_view SuffixText(Suffix suffix, int n) {
    switch (suffix) {
    case Suffix::TimeUnitA: return TimeUnitA[n];
    case Suffix::TimeUnitB: return TimeUnitB[n];
    case Suffix::TimePoint: return TimePointKind[n];
    case Suffix::None: break;
    }
    return {};
}

// Row number (lCode) of the first row of the given kind whose mask fits the byte; 0 when none does.
constexpr std::uint8_t FirstFittingRowNumber(Tested tested, std::uint8_t byte) {
    for (std::size_t k = 0; k < DescriptionRows.size(); ++k) {
        std::int32_t n = 0;
        if (DescriptionRows[k].tested == tested && DescriptionRows[k].mask.Fits(byte, n))
            return static_cast<std::uint8_t>(k + 1);
    }
    return 0;
}

// The search above for every value of the byte, done once at compile time:
// describing a record then costs one look-up instead of a walk down the table.
using RowNumbers = std::array<std::uint8_t, 256>;
consteval RowNumbers FirstFittingRowNumbers(Tested tested) {
    RowNumbers numbers{};
    for (std::size_t byte = 0; byte < numbers.size(); ++byte)
        numbers[byte] = FirstFittingRowNumber(tested, static_cast<std::uint8_t>(byte));
    return numbers;
}
constexpr std::array<RowNumbers, 3> RowNumbersBy = {FirstFittingRowNumbers(Tested::Vif),
                                                    FirstFittingRowNumbers(Tested::VifeAfterFB),
                                                    FirstFittingRowNumbers(Tested::VifeAfterFD)};
static_assert(RowNumbersBy[static_cast<std::size_t>(Tested::Vif)][0x93] == 3, "volume, extension bit ignored");
static_assert(RowNumbersBy[static_cast<std::size_t>(Tested::VifeAfterFD)][0x17] == 32, "error flags");
static_assert(RowNumbersBy[static_cast<std::size_t>(Tested::VifeAfterFB)][0x0C] == 0, "no row");

// The first row of the given kind whose mask fits; n receives its variable bits.
const DescriptionRow* FirstFitting(Tested tested, std::uint8_t byte, std::int32_t& n) {
    const std::uint8_t number = RowNumbersBy[static_cast<std::size_t>(tested)][byte];
    if (number == 0) return nullptr;
    const DescriptionRow& row = DescriptionRows[number - 1];
    row.mask.Fits(byte, n);
    return &row;
}

const DescriptionRow* FirstFittingVife(Tested tested, const Block& record, std::int32_t& n, const char* missing) {
    if (record.VIFE.empty()) throw EMbusError(missing);
    return FirstFitting(tested, record.VIFE[0], n);
}

// A time point is read from the number its data bytes gave: type F with
// the time of day, else type G.
void StoreTimePoint(bool withTime, Block& record) {
    const auto bits = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    const TimePointReading reading = withTime ? ReadDateTimeF(bits) : ReadDateG(bits);
    record.VType = withTime ? ValueTypes::vtDateTime : ValueTypes::vtDate;
    record.Valid = reading.valid ? 1 : 0;
    record.SummerTime = reading.summerTime ? 1 : 0;
    if (reading.moment) record.varValue = *reading.moment;
}

void Apply(const DescriptionRow& row, int n, Block& record) {
    record.DV.lCode = static_cast<std::int32_t>(&row - DescriptionRows.data()) + 1;
    const std::string_view suffix = SuffixText(row.suffix, n);
    record.DV.Description.reserve(row.description.size() + suffix.size());
    record.DV.Description.assign(row.description).append(suffix);
    record.DV.asUnit.assign(row.unit);
    record.DV.Mult = row.mult.Of(n);
    record.VORLA_DB_CODE = row.dbCode;
    record.VORLA_MULT = row.vorlaMult.Of(n);
    if (row.suffix == Suffix::TimePoint) StoreTimePoint(n == 1, record);
}

} // namespace

double Factor::Of(int n) const noexcept {
    switch (rule) {
    case Rule::Constant: return constant;
    case Rule::PowerOfTen: return PowersOfTen[n + exponentOffset - LowestExponent];
    case Rule::Hours: return HoursPer[n];
    case Rule::N: return n;
    }
    return constant;
}

void DescribeVIF(Block& record) {
    record.DV.lCode = -1;
    record.DV.Description.clear();
    record.DV.asUnit.clear();
    record.DV.Mult = 1.0;
    record.VORLA_DB_CODE = 100;
    record.VORLA_MULT = 1.0;

    std::int32_t n = 0;
    const DescriptionRow* row = FirstFitting(Tested::Vif, record.VIF, n);
    if (!row && record.VIF == 0xFB)
        row = FirstFittingVife(Tested::VifeAfterFB, record, n, "VIF = $FB, но VIFE - отсутствует");
    if (!row && record.VIF == 0xFD)
        row = FirstFittingVife(Tested::VifeAfterFD, record, n, "VIF = $FD, но VIFE - отсутствует");
    if (row) Apply(*row, n, record);

    std::int32_t ignored = 0;
    if (record.VIF != 0xFD && record.VIF != 0xFB && !record.VIFE.empty() && record.DV.lCode > 0 &&
        PulseMultiplierVife.Fits(record.VIFE[0], ignored)) {
        record.DV.Description += " множитель имп.";
        record.DV.asUnit += "/имп.";
        record.VORLA_DB_CODE = 100;
    }

    if (record.DB.FunctionField != 0) {
        record.DV.Description += FunctionSuffix[record.DB.FunctionField & 0x03];
        record.VORLA_DB_CODE = 100;
    }
}

} // namespace mbus
