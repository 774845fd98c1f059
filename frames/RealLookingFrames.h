#pragma once
// Answers as meters in the field give them, for benchmarks and for the
// output-unchanged test: heat, water, electricity and gas meters with BCD and
// binary counters, storage and tariff records, dates and date-times (some not
// valid), text values (Latin and Windows-1251), a plain-text unit, a real
// value, and manufacturer data after DIF 0F or 1F, which ends the scan with a
// warning. Each meter kind is written out for several meters, values and
// times varying from meter to meter, so that no two frames are alike.

#include "FrameBuilder.h"

#include <cstdint>
#include <vector>

namespace real_frames {

// The k-th meter's fixed header: its ID (BCD), manufacturer, version, medium,
// access number and status.
inline Bytes Header(int k, std::uint8_t medium, std::uint8_t manufacturerLow, std::uint8_t manufacturerHigh) {
    const auto digitPair = [](int n) { return static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10); };
    return {digitPair(17 + k), digitPair(43 + 3 * k), digitPair(26 + 7 * k), 0x09,
            manufacturerLow,   manufacturerHigh,      static_cast<std::uint8_t>(1 + k % 3), medium,
            static_cast<std::uint8_t>(0x10 + k),      static_cast<std::uint8_t>(k % 4 == 3 ? 0x08 : 0x00),
            0x00, 0x00};
}

// n as BCD, low digit pair first, in `bytes` bytes.
inline Bytes Bcd(long long n, int bytes) {
    Bytes out;
    for (int k = 0; k < bytes; ++k, n /= 100) out.push_back(static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10));
    return out;
}

// A text as a meter sends it: last character first.
inline Bytes Sent(Bytes text) { return {text.rbegin(), text.rend()}; }

// n as a little-endian integer of `bytes` bytes.
inline Bytes Binary(long long n, int bytes) {
    Bytes out;
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    return out;
}

// Type G date and type F date-time (EN 13757-3 Annex A), year within 2000-2099.
inline Bytes DateG(int day, int month, int year) {
    const int y = year % 100;
    return {static_cast<std::uint8_t>(day | (y & 0x07) << 5), static_cast<std::uint8_t>(month | (y >> 3) << 4)};
}
inline Bytes DateTimeF(int minute, int hour, int day, int month, int year) {
    const Bytes date = DateG(day, month, year);
    return {static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour), date[0], date[1]};
}

inline Bytes Record(Bytes head, const Bytes& data) {
    head.insert(head.end(), data.begin(), data.end());
    return head;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes HeatMeter(int k) {
    return LongFrameWith(
        Join({Record({0x0C, 0x06}, Bcd(1234567 + 9871 * k, 4)),        // energy, kWh
              Record({0x0C, 0x13}, Bcd(4567890 + 123 * k, 4)),         // volume, litres
              Record({0x0C, 0x3B}, Bcd(1234 + k, 4)),                  // flow
              Record({0x0C, 0x2B}, Bcd(15300 + 7 * k, 4)),             // power, W
              Record({0x0A, 0x5A}, Bcd(712 + k, 2)),                   // flow temperature, 0.1 °C
              Record({0x0A, 0x5E}, Bcd(405 + k, 2)),                   // return temperature
              Record({0x0B, 0x61}, Bcd(30712 + 3 * k, 3)),             // difference, 0.01 K
              Record({0x04, 0x6D}, DateTimeF(k % 60, 8 + k % 12, 1 + k % 28, 1 + k % 12, 2019 + k % 6)),
              Record({0x42, 0x6C}, DateG(31, 12, 2018 + k % 6)),       // due date, storage 1
              Record({0x4C, 0x06}, Bcd(1100000 + 5000 * k, 4)),        // energy at the due date
              Record({0x4C, 0x13}, Bcd(4100000 + 77 * k, 4)),
              Record({0x8C, 0x10, 0x06}, Bcd(33000 + k, 4)),           // tariff 1 energy
              Record({0x84, 0x40, 0x13}, Binary(99 * k, 4)),           // subunit 1 volume
              Record({0x02, 0xFD, 0x17}, Binary(k % 5 == 0 ? 0x0100 : 0, 2)), // error flags
              Record({0x04, 0x22}, Binary(35000 + 24 * k, 4)),         // on time, hours
              Record({0x05, 0x2E}, {0x00, 0x00, 0xAC, 0x41}),          // power as a real, 21.5
              Record({0x0D, 0xFD, 0x0E, 0x04}, Sent({'2', '.', '0', static_cast<std::uint8_t>('1' + k % 9)})), // firmware
              Bytes{0x0F, 0x01, 0x02, 0x03, static_cast<std::uint8_t>(k), 0x55, 0xAA}}), // manufacturer data
        Header(k, 0x04, 0xD4, 0x4E));
}

inline Bytes WaterMeter(int k) {
    return LongFrameWith(
        Join({Record({0x0C, 0x13}, Bcd(123456 + 311 * k, 4)),            // volume, litres
              Record({0x4C, 0x13}, Bcd(120000 + 290 * k, 4)),            // at the due date
              Record({0x42, 0x6C}, DateG(k % 7 == 0 ? 0 : 1 + k % 28, 6, 2020 + k % 4)), // day 0: not valid
              Record({0x04, 0x6D}, DateTimeF(15, 10, 3 + k % 20, 2, 2024)),
              Record({0x02, 0xFD, 0x17}, Binary(0, 2)),
              Record({0x0D, 0xFD, 0x0C, 0x06}, Sent({0xC2, 0xCE, 0xC4, 0xC0, '-', static_cast<std::uint8_t>('0' + k % 10)})), // «ВОДА-k»
              Record({0x01, 0xFD, 0x0F}, {static_cast<std::uint8_t>(3 + k % 2)}), // software version
              Bytes{0x1F, 0x00, static_cast<std::uint8_t>(k)}}),            // more records follow
        Header(k, 0x07, 0x2D, 0x2C));
}

inline Bytes ElectricityMeter(int k) {
    return LongFrameWith(
        Join({Record({0x04, 0x03}, Binary(12345678 + 1000 * k, 4)),      // energy, Wh
              Record({0x84, 0x10, 0x03}, Binary(8000000 + 700 * k, 4)),  // tariff 1
              Record({0x84, 0x20, 0x03}, Binary(4000000 + 300 * k, 4)),  // tariff 2
              Record({0x04, 0x2B}, Binary(1500 + 17 * k, 4)),            // power, W
              Record({0x07, 0xFB, 0x00}, Binary(987654321012LL + k, 8)), // energy, 0.1 MWh
              Record({0x06, 0x0E}, Binary(5000000 + k, 6)),              // energy, kJ
              Record({0x04, 0x6D}, DateTimeF(k % 60, k % 24, 29, 2, 2024)),
              Record({0x04, 0x6D}, {0x00, 0x80, 0x00, 0x00}),            // invalid flag: not valid
              Record({0x01, 0x7C, 0x03, 'a', 'v', 'k'}, {static_cast<std::uint8_t>(k)}), // plain-text unit
              Record({0x02, 0x78}, Binary(4711 + k, 2))}),               // fabrication number
        Header(k, 0x02, 0x93, 0x44));
}

inline Bytes GasMeter(int k) {
    return LongFrameWith(
        Join({Record({0x0C, 0x14}, Bcd(99887 + 13 * k, 4)),             // volume, 0.01 m³
              Record({0x8C, 0x40, 0x14}, Bcd(1200 + k, 4)),
              Record({0x04, 0x6D}, DateTimeF(30, 14, 29, 11, 2019)),
              Record({0x0E, 0x78}, Bcd(123456789012LL - k, 6)),          // fabrication number, 12 digits
              Record({0x05, 0x5B}, {0x66, 0x66, 0xB6, 0x41}),            // flow temperature as a real, 22.8
              Record({0x32, 0x6C}, DateG(1, 1, 2000 + k)),               // date during error
              Record({0x0D, 0xFD, 0x0E, 0x05}, Sent({'V', '1', '.', '1', static_cast<std::uint8_t>('a' + k % 26)}))}),
        Header(k, 0x03, 0x77, 0x04));
}

// The whole set: every meter kind for several meters, 72 frames.
inline std::vector<Bytes> RealLookingFrames() {
    std::vector<Bytes> frames;
    for (int k = 0; k < 18; ++k)
        for (Bytes (*meter)(int) : {HeatMeter, WaterMeter, ElectricityMeter, GasMeter}) frames.push_back(meter(k));
    return frames;
}

} // namespace real_frames
