#include "DescribeVIF.h"

#include "DateTime.h"
#include "DescriptionTable.h"
#include "RowMeanings.h"
#include "TaggedValue.h"

namespace mbus {
namespace {

// The extension codes 0xFB and 0xFD say nothing themselves: the first VIFE,
// which the record must then have, names the quantity.
const RowMeaning& ExtensionMeaning(Tested tested, const Block& record, const char* missing) {
    if (record.VIFE.empty()) throw EMbusError(missing);
    return MeaningOf(tested, record.VIFE[0]);
}

const RowMeaning& MeaningOfRecord(const Block& record) {
    switch (record.VIF) {
    case AlternateExtensionVif:
        return ExtensionMeaning(Tested::VifeAfterFB, record, "VIF = $FB, но VIFE - отсутствует");
    case MainExtensionVif: return ExtensionMeaning(Tested::VifeAfterFD, record, "VIF = $FD, но VIFE - отсутствует");
    default: return MeaningOf(Tested::Vif, record.VIF);
    }
}

// A time point is read from the number its data bytes gave.
void StoreTimePoint(TimePoint kind, Block& record) {
    const bool withTime = kind == TimePoint::DateTime;
    const auto bits = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    const TimePointReading reading = withTime ? ReadDateTimeF(bits) : ReadDateG(bits);
    record.VType = withTime ? ValueTypes::vtDateTime : ValueTypes::vtDate;
    record.Valid = reading.valid ? 1 : 0;
    record.SummerTime = reading.summerTime ? 1 : 0;
    if (reading.moment) record.varValue = *reading.moment;
}

} // namespace

void DescribeVIF(Block& record) {
    const RowMeaning& meaning = MeaningOfRecord(record);

    std::int32_t ignored = 0;
    const bool extension = record.VIF == MainExtensionVif || record.VIF == AlternateExtensionVif;
    const bool pulse = meaning.lCode > 0 && !extension && !record.VIFE.empty() &&
                       PulseMultiplierVife.Fits(record.VIFE[0], ignored);
    const int function = record.DB.FunctionField & 0x03;

    record.DV.lCode = meaning.lCode;
    record.DV.Description = RecordText::Lasting(meaning.descriptions[(pulse ? 4 : 0) + function]);
    record.DV.asUnit = RecordText::Lasting(meaning.units[pulse ? 1 : 0]);
    record.DV.Mult = meaning.mult;
    record.VORLA_DB_CODE = pulse || function != 0 ? NoDb : meaning.dbCode;
    record.VORLA_MULT = meaning.vorlaMult;

    if (meaning.timePoint != TimePoint::None) StoreTimePoint(meaning.timePoint, record);
}

} // namespace mbus
