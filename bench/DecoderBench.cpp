// What one answer costs the decoder, used as real callers use it: a fresh
// TMbusHelper per frame.

#include "FrameBuilder.h"
#include "SampleAnswer.h"

#include <zorvik/MBus.h>

#include <benchmark/benchmark.h>

namespace {

Bytes SampleAnswerFrame() { return {SampleAnswer.begin(), SampleAnswer.end()}; }

// L = 255, the largest frame, filled with 80 three-byte records (8-bit volume):
// the most records a frame of such records can carry.
Bytes MaximumFrame() {
    Bytes records;
    for (std::uint8_t k = 0; records.size() + 3 <= 240; ++k) records.insert(records.end(), {0x01, 0x13, k});
    return LongFrameWith(records);
}

// One record whose plain-text unit fills the largest frame: 236 characters.
Bytes LongTextUnitFrame() {
    constexpr std::uint8_t UnitLength = 236;
    Bytes record = {0x01, 0x7C, UnitLength};
    for (int k = 0; k < UnitLength; ++k) record.push_back(static_cast<std::uint8_t>('a' + k % 26));
    record.push_back(0x2A);
    return LongFrameWith(record);
}

void AnswerFromSlave(benchmark::State& state, Bytes (*makeFrame)()) {
    const Bytes frame = makeFrame();
    {
        // A frame that the decoder rejects or cuts short would time the wrong work.
        mbus::TMbusHelper decoder;
        decoder.AnswerFromSlave(frame);
        if (!decoder.ScanBlocksError().empty()) state.SkipWithError(decoder.ScanBlocksError().c_str());
        state.counters["records"] = decoder.Count();
    }
    for (auto _ : state) {
        mbus::TMbusHelper decoder;
        decoder.AnswerFromSlave(frame);
        benchmark::DoNotOptimize(decoder.Count());
    }
}

BENCHMARK_CAPTURE(AnswerFromSlave, SampleAnswer, &SampleAnswerFrame);
BENCHMARK_CAPTURE(AnswerFromSlave, MaximumFrame, &MaximumFrame);
BENCHMARK_CAPTURE(AnswerFromSlave, LongTextUnit, &LongTextUnitFrame);

} // namespace
