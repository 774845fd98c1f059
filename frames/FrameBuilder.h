#pragma once
// Builds long frames around given data records, with length and checksum
// right unless a test spoils them afterwards.

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The sample meter's fixed header: ID 09264317, manufacturer D4 4E, version 1, heat (return).
inline const Bytes SampleHeader = {0x17, 0x43, 0x26, 0x09, 0xD4, 0x4E, 0x01, 0x04, 0x04, 0x00, 0x00, 0x00};

// 68 L L 68 C A CI user-data CS 16, where user data is the header then the records.
inline Bytes LongFrameWith(const Bytes& records, const Bytes& header = SampleHeader, std::uint8_t ci = 0x72,
                           std::uint8_t address = 0xFD) {
    const auto L = static_cast<std::uint8_t>(header.size() + records.size() + 3);
    Bytes frame = {0x68, L, L, 0x68, 0x08, address, ci};
    for (const Bytes* part : {&header, &records})
        for (std::uint8_t b : *part) frame.push_back(b);
    std::uint8_t sum = 0;
    for (std::size_t k = 4; k < frame.size(); ++k) sum = static_cast<std::uint8_t>(sum + frame[k]);
    frame.push_back(sum);
    frame.push_back(0x16);
    return frame;
}
