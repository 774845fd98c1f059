#include "DescribeVIF.h"

#include "DateTime.h"
#include "DescriptionTable.h"
#include "DescriptionTexts.h"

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

// The row's numbers, and the date of a time point; the texts come last, when
// the pulse and function suffixes are known.
void Apply(const DescriptionRow& row, int n, Block& record) {
    record.DV.lCode = static_cast<std::int32_t>(&row - DescriptionRows.data()) + 1;
    record.DV.Mult = row.mult.Of(n);
    record.VORLA_DB_CODE = row.dbCode;
    record.VORLA_MULT = row.vorlaMult.Of(n);
    if (row.suffix == Suffix::TimePoint) {
        if (n == 1) DecodeDateTimeF(record);
        else DecodeDateG(record);
    }
}

} // namespace

void DescribeVIF(Block& record) {
    record.DV.lCode = -1;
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
    const bool pulse = record.VIF != 0xFD && record.VIF != 0xFB && !record.VIFE.empty() && row &&
                       PulseMultiplierVife.Fits(record.VIFE[0], ignored);
    const int function = record.DB.FunctionField & 0x03;
    if (pulse || function != 0) record.VORLA_DB_CODE = 100;

    const int rowNumber = row ? record.DV.lCode : 0;
    record.DV.Description = RecordText::Lasting(DescriptionText(rowNumber, n, pulse, function));
    record.DV.asUnit = RecordText::Lasting(UnitText(rowNumber, pulse));
}

} // namespace mbus
