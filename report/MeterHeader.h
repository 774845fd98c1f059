#pragma once
// The fixed header of a long frame read straight from its bytes, without
// accepting the frame: a frame refused for its checksum or for a record still
// names its meter, so that the list of frames and a meter's history can place
// it. Which meter a frame is from: its ID, manufacturer and medium together,
// as two meters of different makes may share an ID.

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace report {

struct MeterKey {
    std::int32_t id = 0; // the 8 BCD digits as a decimal number
    QString manufacturer; // three letters
    std::uint8_t medium = 0;

    friend bool operator==(const MeterKey&, const MeterKey&) = default;
    friend size_t qHash(const MeterKey& key, size_t seed = 0) { return qHashMulti(seed, key.id, key.manufacturer, key.medium); }
};

struct MeterHeader {
    int address = 0;
    MeterKey meter;
    std::uint8_t accessNumber = 0;
    std::uint8_t status = 0;
};

// Empty unless the bytes start as a long frame (68 L L 68, CI 72) and hold
// its whole fixed header.
[[nodiscard]] std::optional<MeterHeader> ReadMeterHeader(QByteArrayView frame);

// The ID as the meter's label shows it: eight digits, leading zeros kept.
[[nodiscard]] QString IdText(std::int32_t id);
// The same appended as UTF-8, for the outputs that write it for every frame.
void AppendIdText(std::string& out, std::int32_t id);
// The medium's name, as the list of frames shows it.
[[nodiscard]] QString MediumText(std::uint8_t medium);
// "09264317 SVT, Тепло (расх. в обратке)"
[[nodiscard]] QString MeterText(const MeterKey& meter);

} // namespace report
