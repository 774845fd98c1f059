#include "DescribeVIF.h"

#include "DateTime.h"
#include "TaggedValue.h"

namespace mbus {

const RowMeaning& ExtensionMeaning(const Block& record) {
    const bool alternate = record.VIF == AlternateExtensionVif;
    if (record.VIFE.empty())
        throw EMbusError(alternate ? "VIF = $FB, но VIFE - отсутствует" : "VIF = $FD, но VIFE - отсутствует");
    return MeaningOf(alternate ? Tested::VifeAfterFB : Tested::VifeAfterFD, record.VIFE[0]);
}

void StoreTimePoint(TimePoint kind, Block& record) {
    const bool withTime = kind == TimePoint::DateTime;
    const auto bits = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    const TimePointReading reading = withTime ? ReadDateTimeF(bits) : ReadDateG(bits);
    record.VType = withTime ? ValueTypes::vtDateTime : ValueTypes::vtDate;
    record.Valid = reading.valid ? 1 : 0;
    record.SummerTime = reading.summerTime ? 1 : 0;
    if (reading.moment) record.varValue = *reading.moment;
}

} // namespace mbus
