// Writes hex dumps one per line, for instructions.sh to feed zorvik-decode:
//   frame_lines COUNT sample     the sample answer COUNT times
//   frame_lines COUNT real       the real-looking frames in turn, COUNT lines in all

#include "RealLookingFrames.h"
#include "SampleAnswer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string HexLine(const Bytes& frame) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string line;
    for (std::uint8_t b : frame) line += {Digits[b >> 4], Digits[b & 15], ' '};
    line.back() = '\n';
    return line;
}

int Usage() {
    std::fputs("usage: frame_lines COUNT sample|real\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long count = 0;
    if (argc != 3 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec != std::errc{}) return Usage();
    std::vector<std::string> lines;
    if (std::strcmp(argv[2], "sample") == 0) lines.push_back(HexLine({SampleAnswer.begin(), SampleAnswer.end()}));
    else if (std::strcmp(argv[2], "real") == 0) {
        const std::vector<Bytes> real = real_frames::RealLookingFrames();
        std::transform(real.begin(), real.end(), std::back_inserter(lines), HexLine);
    }
    else return Usage();
    for (long k = 0; k < count; ++k) std::fputs(lines[static_cast<std::size_t>(k) % lines.size()].c_str(), stdout);
    return 0;
}
