#include "LinkTiming.h"

#include <algorithm>

namespace meterlink {
namespace {

constexpr int BitsPerByte = 11; // start, 8 data, even parity, stop
constexpr int AnswerStartBits = 330;
constexpr milliseconds AnswerStartAllowance{50};
// A meter's UART sends the bytes of an answer back to back; a gap of a few
// bytes' time already means the meter stopped.
constexpr int InterByteBytes = 3;

milliseconds BitTimes(int bits, int baud) {
    // Rounded up, so that a slow line never gets less than its due.
    return milliseconds{(bits * 1000 + baud - 1) / baud};
}

} // namespace

LinkTiming SerialTiming(int baud) {
    return {BitTimes(AnswerStartBits, baud) + AnswerStartAllowance + ConverterLatency,
            BitTimes(InterByteBytes * BitsPerByte, baud) + ConverterLatency};
}

LinkTiming TcpTiming() {
    const LinkTiming serial = SerialTiming(DefaultBaud);
    return {serial.answer + NetworkLatency, serial.interByte + NetworkLatency};
}

LinkTiming WithAnswerTimeout(LinkTiming timing, milliseconds answer) {
    return {answer, std::min(timing.interByte, answer)};
}

} // namespace meterlink
