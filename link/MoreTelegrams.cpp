#include "MeterLink.h"

#include "MBus.h"

#include <cstdint>
#include <span>

namespace meterlink {
namespace {

// EN 13757-3: the special DIF that ends a telegram's records when the next
// telegram carries more of them.
constexpr std::uint8_t MoreRecordsFollow = 0x1F;
// The checksum and the stop byte follow them.
constexpr std::size_t FrameTailSize = 2;

} // namespace

bool MoreTelegramsFollow(const QByteArray& frame) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
    const auto size = static_cast<std::size_t>(frame.size());
    mbus::TMbusHelper decoder;
    try {
        decoder.AnswerFromSlave(bytes, size);
    } catch (const mbus::EMbusError&) {
        return false;
    }
    // The scan stops at the DIF it cannot read as a record (or leaves it as
    // the MDH byte): it stands right after the last decoded record.
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    const std::size_t offset = blocks.empty() ? mbus::FirstRecordOffset : blocks.back().Places.Record().end();
    return offset + FrameTailSize < size && bytes[offset] == MoreRecordsFollow;
}

} // namespace meterlink
