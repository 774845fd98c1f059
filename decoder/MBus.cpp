#include "MBus.h"

#include "ScanBlocks.h"
#include "TaggedValue.h"

#include <algorithm>
#include <cstring>

namespace mbus {
namespace {

static_assert(sizeof(LongFrame) == 260 && offsetof(LongFrame, UserData) == 3 &&
              offsetof(LongFrame, UserDataSize) == 259);
static_assert(sizeof(VDS_FixedDataRecordHeader) == 12 && offsetof(VDS_FixedDataRecordHeader, Manufacture) == 4 &&
              offsetof(VDS_FixedDataRecordHeader, Version) == 6 && offsetof(VDS_FixedDataRecordHeader, Medium) == 7 &&
              offsetof(VDS_FixedDataRecordHeader, AccessN) == 8 && offsetof(VDS_FixedDataRecordHeader, Status) == 9 &&
              offsetof(VDS_FixedDataRecordHeader, Signature) == 10);
static_assert(sizeof(VDS_DATA) == 270 && offsetof(VDS_DATA, Data) == 12 && offsetof(VDS_DATA, DataSize) == 268 &&
              offsetof(VDS_DATA, MDH) == 269);

constexpr std::uint8_t StartByte = 0x68;
constexpr std::uint8_t StopByte = 0x16;
constexpr std::uint8_t VariableDataStructure = 0x72;

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& text, std::uint8_t b) {
    text += HexDigits[b >> 4];
    text += HexDigits[b & 0x0F];
}

std::string Hex(std::uint8_t b) {
    std::string text;
    AppendHex(text, b);
    return text;
}

// The two hex digits of a byte read as a decimal number; 0 when either is not a decimal digit.
constexpr int DecimalDigitPair(std::uint8_t b) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9 ? (b >> 4) * 10 + (b & 0x0F) : 0;
}

// EN 13757-3 medium codes.
std::string_view MediumName(std::uint8_t medium) {
    static constexpr std::array<std::string_view, 16> Named = {
        "Прочие",
        "Масло",
        "Электричество",
        "Газ",
        "Тепло (расх. в обратке)",
        "Поток",
        "Горячая вода",
        "Вода",
        "Тепло CA",
        "Сжатый воздух",
        "Охлаждение (расх. в обратке)",
        "Охлаждение (расх. в подаче)",
        "Тепло (расх. в подаче)",
        "Нагрев/Охлаждение",
        "Шина / Система",
        "Неизвестный",
    };
    if (medium < Named.size()) return Named[medium];
    switch (medium) {
    case 22: return "Холодная вода";
    case 23: return "Двойная вода";
    case 24: return "Давление";
    case 25: return "A/D конвертер";
    default: break;
    }
    return medium >= 26 && medium <= 31 ? "Неизветсный тип" : "Резерв";
}

} // namespace

void TMbusHelper::AnswerFromSlave(const std::uint8_t* bytes, std::size_t count) {
    // A position past the supplied bytes holds nothing, so it fails any check.
    const auto at = [&](std::size_t position) { return position < count ? int{bytes[position]} : -1; };

    if (at(0) != StartByte || at(3) != StartByte) throw EMbusError("0 и/или 3 байт <> $68");
    if (at(1) != at(2)) throw EMbusError("1 байт <> 2 байту");
    const std::size_t L = bytes[1];
    if (at(L + 5) != StopByte) throw EMbusError("Последний байт <> $16 или неверная длина пакета (байт 1, 2)");

    std::memcpy(&LFrame, bytes + 4, L);
    LFrame.UserDataSize = static_cast<std::uint8_t>(L - 3);
    if (LFrame.CI_Field != VariableDataStructure) throw EMbusError("Неподдерживаемая Variable Data Structure");
    if (L < 3 + FixedHeaderSize) throw EMbusError("Пакет короче заголовка Variable Data Structure");

    std::memcpy(&VariableData, LFrame.UserData.data(), LFrame.UserDataSize);
    VariableData.DataSize = static_cast<std::uint8_t>(LFrame.UserDataSize - FixedHeaderSize);

    auto checksum = static_cast<std::uint8_t>(LFrame.C_Field + LFrame.A_Field + LFrame.CI_Field);
    for (std::size_t k = 0; k < LFrame.UserDataSize; ++k) checksum = static_cast<std::uint8_t>(checksum + LFrame.UserData[k]);
    if (checksum != bytes[L + 4])
        throw EMbusError("Ошибка CRC: ожидалось " + Hex(checksum) + " получено " + Hex(bytes[L + 4]));

    VariableData.MDH = 0;
    ScanOutcome scan = ScanBlocks(VariableData, FLocalDescribeVIF);
    ABlocks = std::move(scan.blocks);
    FScanBlocksError = std::move(scan.error);
    VariableData.MDH = scan.mdh;
    FMDHOffset = scan.mdhOffset;
}

std::int32_t TMbusHelper::IDNumber() const noexcept {
    std::int32_t number = 0;
    for (std::size_t k = VariableData.Header.IDNumber.size(); k-- > 0;)
        number = number * 100 + DecimalDigitPair(VariableData.Header.IDNumber[k]);
    return number;
}

std::string TMbusHelper::MeterType() const { return std::string(MediumName(VariableData.Header.Medium)); }

std::string TMbusHelper::MeterVersionID() const { return std::to_string(VariableData.Header.Version); }

std::string TMbusHelper::DataInHex() const {
    const auto L = static_cast<std::uint8_t>(LFrame.UserDataSize + 3);
    std::string text = "68 ";
    text.reserve(3 * (7 + LFrame.UserDataSize));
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
    if (Index < 0 || Index >= Count()) throw EMbusError("Выход за границы массива");
    return ABlocks[static_cast<std::size_t>(Index)];
}

Block TMbusHelper::GetItem(std::int32_t Index) const { return CheckedItem(Index); }

double TMbusHelper::GetItemVorlaValue(std::int32_t Index) const {
    const Block& record = CheckedItem(Index);
    return ValueAsDouble(record.varValue) * record.DV.Mult * record.VORLA_MULT;
}

} // namespace mbus
