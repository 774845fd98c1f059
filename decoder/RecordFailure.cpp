#include "RecordFailure.h"

#include "DataField.h"
#include "ScanBlocks.h"

namespace mbus {
namespace {

constexpr std::uint8_t ExtensionBit = 0x80;
constexpr std::uint8_t PlainTextUnit = 0x7C;
// Volume in litres: a VIF that every value describes without fail.
constexpr std::uint8_t HarmlessVif = 0x13;

// Thrown by the hook to end a scan once the record looked for has been read.
struct Reached {};

// Where the record's VIF stands: after its DIF and the DIFEs it announces.
std::size_t VifOffset(std::span<const std::uint8_t> records, std::size_t offset) {
    while (offset < records.size() && (records[offset] & ExtensionBit)) ++offset;
    return offset + 1;
}

// The record's extent: the frame scanned again with the record's VIF put in
// place by one of the same shape that describes any value. The scanner reads
// a record's bytes by its DIF, the extension bits and whether the VIF is a
// plain-text unit; what the VIF means comes after.
std::size_t RecordSize(std::span<const std::uint8_t> records, std::size_t offset, std::size_t vifAt) {
    if (vifAt >= records.size()) return records.size() - offset;
    std::vector<std::uint8_t> copy(records.begin(), records.end());
    if ((copy[vifAt] & ~ExtensionBit) != PlainTextUnit)
        copy[vifAt] = static_cast<std::uint8_t>((copy[vifAt] & ExtensionBit) | HarmlessVif);
    std::size_t size = records.size() - offset;
    try {
        (void)ScanBlocks(copy, [&](Block& record) {
            if (record.Places.DIF != offset) return;
            size = record.Places.Record().size;
            throw Reached{};
        });
    } catch (const Reached&) {
    } catch (const EMbusError&) {
    }
    return size;
}

} // namespace

std::optional<RecordFailure> FindRecordFailure(std::span<const std::uint8_t> records) {
    RecordFailure failure;
    try {
        (void)ScanBlocks(records, [&](Block& record) { failure.before.push_back(record); });
        return std::nullopt;
    } catch (const EMbusError& error) {
        failure.message = error.what();
    }
    failure.offset = failure.before.empty() ? FirstRecordOffset : failure.before.back().Places.Record().end();
    // The scanner skips fillers where a record could begin: two bytes left at least.
    while (failure.offset + 1 < records.size() && records[failure.offset] == IdleFiller) ++failure.offset;
    const std::size_t vifAt = VifOffset(records, failure.offset);
    failure.size = RecordSize(records, failure.offset, vifAt);
    failure.vif = vifAt < records.size() ? records[vifAt] : 0;
    return failure;
}

} // namespace mbus
