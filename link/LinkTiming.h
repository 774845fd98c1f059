#pragma once
// How long the master waits for a meter. EN 13757-2 gives a meter 11 to
// 330 bit times plus 50 ms to start its answer, and the bytes of one answer
// follow each other without pauses; converters, USB adapters and gateways add
// their own delays on top.

#include <chrono>

namespace meterlink {

using std::chrono::milliseconds;

struct LinkTiming {
    milliseconds answer{0};       // from the end of a request to the first byte of its answer
    milliseconds interByte{0};    // from one byte of an answer to the next
    milliseconds longestFrame{0}; // what the longest frame (261 bytes) takes on the line

    // By then the whole answer has arrived or it is a failure, however its
    // bytes are paced: a meter that trickles them just inside the gap
    // cannot hold the master longer.
    [[nodiscard]] milliseconds Deadline() const { return answer + longestFrame + interByte; }
};

inline constexpr int DefaultBaud = 2400;

// What a USB converter or the operating system may add before bytes reach
// the program, and what a TCP gateway and the network add on top.
inline constexpr milliseconds ConverterLatency{100};
inline constexpr milliseconds NetworkLatency{400};

// The timeouts for a serial line at this speed (8E1: 11 bits a byte).
[[nodiscard]] LinkTiming SerialTiming(int baud);
// A TCP gateway passes bytes to a bus of unknown speed: the slowest usual one
// (2400 baud) and the network's delay.
[[nodiscard]] LinkTiming TcpTiming();
// The user's answer timeout or gap between bytes, each in place of the line's own.
[[nodiscard]] LinkTiming WithAnswerTimeout(LinkTiming timing, milliseconds answer);
[[nodiscard]] LinkTiming WithGap(LinkTiming timing, milliseconds interByte);

} // namespace meterlink
