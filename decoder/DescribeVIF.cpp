/*
 * Backs the inline DescribeVIF: one function throws before a meaning is looked up, the other
 * rewrites the record's value in place.
 */
#include "DescribeVIF.h"

#include "DateTime.h"

#include <zorvik/TaggedValue.h>

namespace mbus {

void RefuseMissingVife(std::uint8_t vif) {
    throw EMbusError(vif == AlternateExtensionVif ? "VIF = $FB, но VIFE - отсутствует" : "VIF = $FD, но VIFE - отсутствует");
}

void StoreTimePoint(TimePoint kind, Block& record) {
    const bool withTime = kind == TimePoint::DateTime;
    const auto bits = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    const TimePointReading reading = withTime ? ReadDateTimeF(bits) : ReadDateG(bits);
    record.VType = withTime ? ValueTypes::vtDateTime : ValueTypes::vtDate;
    record.Valid = reading.valid ? 1 : 0;
    record.SummerTime = reading.summerTime ? 1 : 0;
    // A type G day of 0 gives no moment, so the number stays; a type F hour of 24 stores
    // NoDateTime.
    if (reading.moment) record.varValue = *reading.moment;
}

} // namespace mbus
