#pragma once
// A record's reading by EN 13757-3: the quantity that its VIF (or, after
// 0xFB and 0xFD, its first VIFE) names, and the value in the standard's unit
// after the code's power of ten and the combinable VIFEs that correct it.
// It stands beside the record's own description, unit and multiplier, which
// serve a plant database. Worked example: DIF 02, VIF FD, VIFE 48 (voltage,
// 10^-1 V), data FD 08 (2301): "напряжение", 230.1, "В".

#include <zorvik/MBus.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace mbus {

struct StandardReading {
    enum class Kind : std::uint8_t {
        None,   // no value: a reserved code, no data, an invalid date
        Number, // number, in unit
        Text,   // text: a text the meter sent; no unit
        Bytes,  // bytes: raw bytes, shown as hex pairs; no unit
        Moment, // moment: a date (type G) or a date and time (type F); no unit
    };

    std::string_view quantity; // "напряжение", "объём"; "резерв" for a reserved code
    Kind kind = Kind::None;
    double number = 0;
    std::string_view text;               // 8-bit bytes in reading order, no code page implied
    std::span<const std::uint8_t> bytes; // as received
    TDateTime moment;
    bool withTime = false;
    std::string_view unit; // "В", "м³", "ч"; empty where the value has none
};

// Read on demand from the record alone, owning nothing: its texts and bytes
// point into the decoder's tables or into the record, and last as long as
// the record does.
[[nodiscard]] StandardReading ReadByStandard(const Block& record);

} // namespace mbus
