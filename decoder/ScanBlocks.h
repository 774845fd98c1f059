#pragma once

#include <zorvik/MBus.h>

#include <span>
#include <string>
#include <vector>

namespace mbus {

struct ScanOutcome {
    std::vector<Block> blocks;
    std::string error; // why the scan stopped early, else empty
    std::uint8_t mdh = 0;
    std::optional<std::uint16_t> mdhOffset; // where the MDH byte lies, when one was left over
    ScanStop stop;
};

// Splits the data records of an accepted frame (given up to its checksum,
// the records from FirstRecordOffset on) into described records. Throws
// EMbusError when a description fails; what the hook throws passes through.
[[nodiscard]] ScanOutcome ScanBlocks(std::span<const std::uint8_t> frame, const TDescVIFNotify& hook);

} // namespace mbus
