#pragma once
// Where the decoder gave up on a frame whose framing is sound: the first data
// record it could not describe (a time point whose value is no integer, VIF
// FB or FD without its VIFE), for the field map to end in.

#include <zorvik/MBus.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mbus {

struct RecordFailure {
    std::vector<Block> before; // the records described before it
    std::size_t offset = 0;    // of the failing record's DIF
    std::size_t size = 0;      // the record's bytes as the scanner reads them
    std::uint8_t vif = 0;
    std::string message; // the decoder's
};

// records: the frame up to its checksum. Nothing when the decoder's own scan
// does not fail there (a caller's description hook did).
[[nodiscard]] std::optional<RecordFailure> FindRecordFailure(std::span<const std::uint8_t> records);

} // namespace mbus
