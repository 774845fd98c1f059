#include "LinkTiming.h"

namespace meterlink {
namespace {

constexpr int BitsPerByte = 11; // start, 8 data, even parity, stop
constexpr int AnswerStartBits = 330;
constexpr milliseconds AnswerStartAllowance{50};
// A meter's UART sends the bytes of an answer back to back; a gap of a few
// bytes' time already means the meter stopped.
constexpr int InterByteBytes = 3;
// L = 255: 68 L L 68, the 255 bytes from C to the last data byte, CS, 16.
constexpr int LongestFrameBytes = 261;

milliseconds BitTimes(int bits, int baud) {
    // Rounded up, so that a slow line never gets less than its due.
    return milliseconds{(static_cast<long long>(bits) * 1000 + baud - 1) / baud};
}

} // namespace

LinkTiming SerialTiming(int baud) {
    return {BitTimes(AnswerStartBits, baud) + AnswerStartAllowance + ConverterLatency,
            BitTimes(InterByteBytes * BitsPerByte, baud) + ConverterLatency,
            BitTimes(LongestFrameBytes * BitsPerByte, baud)};
}

LinkTiming TcpTiming() {
    const LinkTiming serial = SerialTiming(DefaultBaud);
    return {serial.answer + NetworkLatency, serial.interByte + NetworkLatency, serial.longestFrame};
}

LinkTiming WithAnswerTimeout(LinkTiming timing, milliseconds answer) {
    timing.answer = answer;
    return timing;
}

LinkTiming WithGap(LinkTiming timing, milliseconds interByte) {
    timing.interByte = interByte;
    return timing;
}

} // namespace meterlink
