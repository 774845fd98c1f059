#pragma once

#include "MBus.h"

namespace mbus {

// Gives a scanned record its description, unit, multiplier and plant-database
// code from the description table, then the pulse and function suffixes; a
// time point also gets its date decoded. Throws EMbusError for 0xFB or 0xFD
// without a VIFE.
void DescribeVIF(Block& record);

} // namespace mbus
