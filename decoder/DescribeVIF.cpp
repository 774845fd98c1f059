#include "DescribeVIF.h"

#include "DateTime.h"
#include "DescriptionTable.h"
#include "RowMeanings.h"
#include "TaggedValue.h"

namespace mbus {
namespace {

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

// The first row of the given kind whose mask fits: its number (0 when none
// does) and the value of its variable bits.
struct Fit {
    int rowNumber = 0;
    std::int32_t n = 0;
};

Fit FirstFitting(Tested tested, std::uint8_t byte) {
    Fit fit{RowNumbersBy[static_cast<std::size_t>(tested)][byte], 0};
    if (fit.rowNumber != 0) DescriptionRows[fit.rowNumber - 1].mask.Fits(byte, fit.n);
    return fit;
}

Fit FirstFittingVife(Tested tested, const Block& record, const char* missing) {
    if (record.VIFE.empty()) throw EMbusError(missing);
    return FirstFitting(tested, record.VIFE[0]);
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

} // namespace

void DescribeVIF(Block& record) {
    Fit fit = FirstFitting(Tested::Vif, record.VIF);
    if (fit.rowNumber == 0 && record.VIF == 0xFB)
        fit = FirstFittingVife(Tested::VifeAfterFB, record, "VIF = $FB, но VIFE - отсутствует");
    if (fit.rowNumber == 0 && record.VIF == 0xFD)
        fit = FirstFittingVife(Tested::VifeAfterFD, record, "VIF = $FD, но VIFE - отсутствует");
    const RowMeaning& meaning = MeaningOf(fit.rowNumber, fit.n);

    std::int32_t ignored = 0;
    const bool pulse = fit.rowNumber != 0 && record.VIF != 0xFD && record.VIF != 0xFB && !record.VIFE.empty() &&
                       PulseMultiplierVife.Fits(record.VIFE[0], ignored);
    const int function = record.DB.FunctionField & 0x03;

    record.DV.lCode = meaning.lCode;
    record.DV.Description = RecordText::Lasting(meaning.descriptions[(pulse ? 4 : 0) + function]);
    record.DV.asUnit = RecordText::Lasting(meaning.units[pulse ? 1 : 0]);
    record.DV.Mult = meaning.mult;
    record.VORLA_DB_CODE = pulse || function != 0 ? 100 : meaning.dbCode;
    record.VORLA_MULT = meaning.vorlaMult;

    if (fit.rowNumber != 0 && DescriptionRows[fit.rowNumber - 1].suffix == Suffix::TimePoint) {
        StoreTimePoint(fit.n == 1, record);
    }
}

} // namespace mbus
