/*
 * Takes in an answer frame, keeps a copy with its decoded records, and answers questions from that
 * state. AnswerFromSlave checks the framing, scans the records and then replaces the stored
 * results together, so the getters describe the last accepted frame. The identification, medium
 * and version getters go through Header, which is all zeros until a frame has been accepted.
 */
#include <zorvik/MBus.h>

#include "DigitPairs.h"
#include "ScanBlocks.h"
#include "tables/FrameTables.h"

#include <zorvik/FrameCheck.h>
#include <zorvik/HexText.h>
#include <zorvik/Medium.h>
#include <zorvik/TaggedValue.h>

#include <algorithm>
#include <cstring>

namespace mbus {
namespace {

// These structures are filled by memcpy from frame bytes, so a changed field order, size or
// padding would shift every value read from them.
static_assert(sizeof(LongFrame) == 260 && offsetof(LongFrame, UserData) == 3 &&
              offsetof(LongFrame, UserDataSize) == 259);
static_assert(sizeof(VDS_FixedDataRecordHeader) == 12 && offsetof(VDS_FixedDataRecordHeader, Manufacture) == 4 &&
              offsetof(VDS_FixedDataRecordHeader, Version) == 6 && offsetof(VDS_FixedDataRecordHeader, Medium) == 7 &&
              offsetof(VDS_FixedDataRecordHeader, AccessN) == 8 && offsetof(VDS_FixedDataRecordHeader, Status) == 9 &&
              offsetof(VDS_FixedDataRecordHeader, Signature) == 10);
static_assert(sizeof(VDS_DATA) == 270 && offsetof(VDS_DATA, Data) == 12 && offsetof(VDS_DATA, DataSize) == 268 &&
              offsetof(VDS_DATA, MDH) == 269);

// An accepted frame holds the whole fixed header (FindFrameFault saw to it);
// the frame copy of a decoder that has accepted none holds nothing.
bool HoldsAFrame(const LongFrame& frame) noexcept { return frame.UserDataSize >= FixedHeaderSize; }

} // namespace

void TMbusHelper::AnswerFromSlave(const std::uint8_t* bytes, std::size_t count) {
    if (const std::optional<FrameFault> fault = FindFrameFault({bytes, count}))
        throw EMbusError(FrameFaultMessage(*fault), *fault);

    // The records are scanned straight from the frame and everything is
    // stored only once nothing can fail, so that a call that throws leaves the
    // decoder as it was. The scan calls its own copy of the hook, which may
    // replace itself while it runs.
    const std::size_t L = bytes[1];
    // Cannot wrap below zero, since FindFrameFault has refused an L too short for the header. L =
    // 20 leaves 5 bytes of records after 3 control and 12 header bytes.
    const std::size_t dataSize = L - ControlBytes - FixedHeaderSize;
    const TDescVIFNotify hook = FLocalDescribeVIF;
    // The span starts at the frame's first byte, not at the first record, and ends just before the
    // checksum.
    ScanOutcome scan = ScanBlocks({bytes, FirstRecordOffset + dataSize}, hook);

    // Copies C, A, CI and the user data in one go. L is at most 255, so the copy ends before
    // UserDataSize at offset 259.
    std::memcpy(&LFrame, bytes + ControlFieldOffset, L);
    LFrame.UserDataSize = static_cast<std::uint8_t>(L - ControlBytes);
    FMDH = scan.mdh;
    ABlocks = std::move(scan.blocks);
    FScanBlocksError = std::move(scan.error);
    FMDHOffset = scan.mdhOffset;
    FScanStop = scan.stop;
}

VDS_FixedDataRecordHeader TMbusHelper::Header() const noexcept {
    VDS_FixedDataRecordHeader header{};
    if (HoldsAFrame(LFrame)) std::memcpy(&header, LFrame.UserData.data(), FixedHeaderSize);
    return header;
}

VDS_DATA TMbusHelper::VData() const noexcept {
    VDS_DATA data{};
    if (!HoldsAFrame(LFrame)) return data;
    // One copy fills the header and Data, which follow each other without a gap. At most 252 bytes
    // arrive, short of DataSize at 268, and the unused tail of Data stays zero.
    std::memcpy(&data, LFrame.UserData.data(), LFrame.UserDataSize);
    data.DataSize = static_cast<std::uint8_t>(LFrame.UserDataSize - FixedHeaderSize);
    data.MDH = FMDH;
    return data;
}

bool TMbusHelper::IsMeterAnswer() const noexcept { return tables::MeterAnswer.Fits(LFrame.C_Field); }

std::int32_t IdentificationNumber(const std::array<std::uint8_t, 4>& bcd) noexcept {
    std::int32_t number = 0;
    // The lowest pair comes first in the frame, so the loop runs from the last byte: 78 56 34 12
    // gives 12345678.
    for (std::size_t k = bcd.size(); k-- > 0;) number = number * 100 + DecimalDigitPairs[bcd[k]];
    return number;
}

std::int32_t TMbusHelper::IDNumber() const noexcept { return IdentificationNumber(Header().IDNumber); }

std::string TMbusHelper::MeterType() const { return std::string(MediumName(Header().Medium)); }

std::string TMbusHelper::MeterVersionID() const { return std::to_string(Header().Version); }

// The text ends with the last user data byte, as LFrame keeps neither checksum nor stop byte.
std::string TMbusHelper::DataInHex() const {
    const auto L = static_cast<std::uint8_t>(LFrame.UserDataSize + ControlBytes);
    std::string text = "68 ";
    text.reserve(3 * (L + FramingBytes));
    AppendHex(text, L);
    text += ' ';
    AppendHex(text, L);
    text += " 68";
    for (std::uint8_t b : {LFrame.C_Field, LFrame.A_Field, LFrame.CI_Field}) {
        text += ' ';
        AppendHex(text, b);
    }
    for (std::size_t k = 0; k < LFrame.UserDataSize; ++k) {
        text += ' ';
        AppendHex(text, LFrame.UserData[k]);
    }
    return text;
}

const Block& TMbusHelper::CheckedItem(std::int32_t Index) const {
    // The sign is tested before the cast below, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count()) throw EMbusError("Выход за границы массива");
    return ABlocks[static_cast<std::size_t>(Index)];
}

Block TMbusHelper::GetItem(std::int32_t Index) const { return CheckedItem(Index); }

double TMbusHelper::GetItemVorlaValue(std::int32_t Index) const {
    const Block& record = CheckedItem(Index);
    // Both factors apply: a raw 1234 with Mult 0.001 and VORLA_MULT 10 gives 12.34.
    return ValueAsDouble(record.varValue) * record.DV.Mult * record.VORLA_MULT;
}

} // namespace mbus
