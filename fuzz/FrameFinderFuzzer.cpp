// Fuzz target for the frame finder: the input is a log, any bytes at all.
// Every frame it reports must start where a start byte's token stands in
// that line, be framed as a long frame, and come in order; the complete
// frames, written back one a line, must be found again exactly.

#include "FrameFinder.h"
#include "FuzzRequire.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// One line of the log: where it starts, counted in bytes from the start of the whole log, and its
// length without the LF. A CR before the LF still counts.
struct Line {
    qint64 offset = 0;
    qsizetype length = 0;
};

// Splits the log at each LF and feeds the finder line by line, numbering from 1. The loop runs
// while offset <= size, so a trailing LF yields one last empty line: "ab\n" gives lines at offsets
// 0 and 3, the second of length 0. An empty log gives one empty line.
std::vector<report::FoundFrame> Find(QByteArrayView log, std::vector<Line>* lines = nullptr) {
    std::vector<report::FoundFrame> found;
    report::FrameFinder finder([&found](report::FoundFrame&& frame) { found.push_back(std::move(frame)); });
    qint64 offset = 0;
    qint64 number = 0;
    while (offset <= log.size()) {
        qsizetype end = log.indexOf('\n', offset);
        if (end < 0) end = log.size();
        const QByteArrayView line = log.sliced(offset, end - offset);
        finder.AddLine(line, ++number, offset);
        if (lines) lines->push_back({offset, line.size()});
        offset = end + 1;
    }
    // Frames reach `found` only through the callback, so this call has to come before the return.
    finder.Finish();
    return found;
}

// The four head bytes, L bytes of body, then checksum and stop byte: L = 3 makes 9. Without the
// unsigned cast, a length byte of FF could read as -1.
bool IsComplete(const report::FoundFrame& frame) {
    return frame.bytes.size() >= 4 && frame.bytes.size() == static_cast<std::uint8_t>(frame.bytes[1]) + 6;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView log(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<Line> lines;
    const std::vector<report::FoundFrame> found = Find(log, &lines);

    qint64 previous = -1;
    QByteArray again;
    for (const report::FoundFrame& frame : found) {
        // Line numbers start at 1; this must hold before the lookup below uses frame.line - 1 as
        // an index.
        ZORVIK_FUZZ_REQUIRE(frame.line >= 1 && frame.line <= static_cast<qint64>(lines.size()));
        const Line& line = lines[static_cast<std::size_t>(frame.line - 1)];
        ZORVIK_FUZZ_REQUIRE(frame.position >= line.offset && frame.position < line.offset + line.length);
        ZORVIK_FUZZ_REQUIRE(frame.position > previous);
        previous = frame.position;
        // A frame may start on the log's last byte, so both slices are shortened to what is left.
        const QByteArrayView token = log.sliced(frame.position, std::min<qsizetype>(2, log.size() - frame.position));
        const QByteArrayView prefixed = log.sliced(frame.position, std::min<qsizetype>(4, log.size() - frame.position));
        ZORVIK_FUZZ_REQUIRE(token == "68" || prefixed.compare("0x68", Qt::CaseInsensitive) == 0);

        // 261 is the longest long frame, 255 bytes of body and 6 around it.
        ZORVIK_FUZZ_REQUIRE(!frame.bytes.isEmpty() && frame.bytes.size() <= 261);
        ZORVIK_FUZZ_REQUIRE(static_cast<std::uint8_t>(frame.bytes[0]) == 0x68);
        if (IsComplete(frame)) again += report::FrameHex(frame.bytes).toLatin1() + '\n';
    }

    std::vector<QByteArray> complete;
    for (const report::FoundFrame& frame : found)
        if (IsComplete(frame)) complete.push_back(frame.bytes);
    const std::vector<report::FoundFrame> refound = Find(again);
    // Equal counts first, so that the loop can index `complete` by k.
    ZORVIK_FUZZ_REQUIRE(refound.size() == complete.size());
    for (std::size_t k = 0; k < refound.size(); ++k) ZORVIK_FUZZ_REQUIRE(refound[k].bytes == complete[k]);
    return 0;
}
