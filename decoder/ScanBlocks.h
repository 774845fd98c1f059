#pragma once

#include "MBus.h"

#include <string>
#include <vector>

namespace mbus {

struct ScanOutcome {
    std::vector<Block> blocks;
    std::string error; // why the scan stopped early, else empty
    std::uint8_t mdh = 0;
    std::optional<std::uint16_t> mdhOffset; // where the MDH byte lies, when one was left over
};

// Splits the data records of an accepted frame into described records.
// Throws EMbusError when a description (or the hook) fails.
[[nodiscard]] ScanOutcome ScanBlocks(const VDS_DATA& data, const TDescVIFNotify& hook);

} // namespace mbus
