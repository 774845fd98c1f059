// Decodes the sample answer COUNT times, each with a fresh decoder, for
// instructions.sh: two runs with different counts differ only by the calls.
// Exits 1 when a decode does not give the sample's 16 records.

#include "MBus.h"
#include "SampleAnswer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    long count = 0;
    if (argc != 2 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec != std::errc{}) {
        std::fputs("usage: decoder_calls COUNT\n", stderr);
        return 2;
    }
    long records = 0;
    for (long k = 0; k < count; ++k) {
        mbus::TMbusHelper decoder;
        decoder.AnswerFromSlave(SampleAnswer);
        records += decoder.Count();
    }
    return records == 16 * count ? 0 : 1;
}
