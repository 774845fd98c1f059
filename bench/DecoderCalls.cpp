// Decodes COUNT frames, each with a fresh decoder, for instructions.sh: two
// runs with different counts differ only by the calls.
//   decoder_calls COUNT          the sample answer COUNT times
//   decoder_calls COUNT real     the real-looking frames in turn, COUNT in all
// Exits 1 when a frame is rejected or the sample does not give its 16 records.

#include "RealLookingFrames.h"
#include "SampleAnswer.h"

#include <zorvik/MBus.h>

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    long count = 0;
    const bool real = argc == 3 && std::strcmp(argv[2], "real") == 0;
    if ((argc != 2 && !real) || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec != std::errc{}) {
        std::fputs("usage: decoder_calls COUNT [real]\n", stderr);
        return 2;
    }
    const std::vector<Bytes> frames = real ? real_frames::RealLookingFrames() : std::vector<Bytes>{};
    long records = 0;
    try {
        for (long k = 0; k < count; ++k) {
            mbus::TMbusHelper decoder;
            if (real) decoder.AnswerFromSlave(frames[static_cast<std::size_t>(k) % frames.size()]);
            else decoder.AnswerFromSlave(SampleAnswer);
            records += decoder.Count();
        }
    } catch (const mbus::EMbusError& error) {
        std::fprintf(stderr, "decoder_calls: %s\n", error.what());
        return 1;
    }
    return real || records == 16 * count ? 0 : 1;
}
