#pragma once
// Finds M-Bus long frames in text read line by line: a file of dumps one per
// line, a dump spread over several lines, and the traces of masters and
// gateways, where a frame stands behind a time stamp or another prefix, its
// bytes written "68 73", "0x68, 0x73" or "687373", and may go on over the
// next lines. The window's list of frames and zorvik-decode --find both read
// logs through it, so both see the same frames at the same places.
// A frame's start may be split over two lines too ("… 68 73" and "73 68 08 …"),
// but only once: a start spread over three lines is not looked for.
//
//     FrameFinder finder([&](FoundFrame&& frame) { use(frame); });
//     while (auto line = reader.Next()) finder.AddLine(line->bytes, line->number, line->offset);
//     finder.Finish();

#include "LineStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace report {

// A frame as the log holds it, from its start byte 68 for as many bytes as
// its length field asks (L + 6), or fewer when the log cuts it off.
struct FoundFrame {
    qint64 line = 0;     // 1-based line of the start byte
    qint64 position = 0; // 0-based offset in the input of the start byte's token
    QString stamp;       // the time stamp in front of the frame on that line, or empty
    QByteArray bytes;
};

class FrameFinder {
public:
    using Sink = std::function<void(FoundFrame&&)>;

    explicit FrameFinder(Sink sink);

    // One line without its line end; offset: where it starts in the input.
    void AddLine(QByteArrayView line, qint64 number, qint64 offset);
    // The input has ended: a frame still waiting for bytes is given as it stands.
    void Finish();

private:
    struct Run {
        std::size_t first = 0; // index into bytes_ and offsets_
        std::size_t end = 0;
    };

    // Where the search of a line goes on: a run, and a byte within it.
    struct Resume {
        std::size_t run = 0;
        std::size_t index = 0;
    };

    // The last bytes of a line that agree with the start of a frame, which
    // may go on in the next line.
    struct SplitStart {
        std::vector<std::uint8_t> bytes; // at most 3
        std::vector<qint64> offsets;
        qint64 line = 0;
        QString stamp;
    };

    void ReadByteTokens(QByteArrayView line, qint64 offset);
    // Returns where the run's bytes that no frame took begin.
    std::size_t SearchFrom(std::size_t index, const Run& run, qint64 number, qint64 offset);
    // These two return nothing when the line was used up by an open frame.
    [[nodiscard]] std::optional<Resume> ContinueOpenFrame();
    [[nodiscard]] std::optional<Resume> ContinueSplitStart();
    [[nodiscard]] std::optional<std::size_t> Fill(FoundFrame&& frame, std::size_t size, std::size_t at, const Run& run);
    [[nodiscard]] const Run* LongestRun() const;
    [[nodiscard]] bool StartsOwnFrame(const Run& run, std::size_t needed) const;
    void KeepSplitStart(std::size_t from, qint64 number, qint64 offset);
    void CloseOpenFrame();

    Sink sink_;
    // The bytes of the current line's byte tokens, where each token's text
    // starts, and the runs of tokens that no other word interrupts.
    std::vector<std::uint8_t> bytes_;
    std::vector<qint64> offsets_;
    std::vector<Run> runs_;
    // A frame whose start has been read and whose end is still to come.
    FoundFrame open_;
    qsizetype openSize_ = 0; // 0: no frame is open
    SplitStart split_;       // empty bytes: the last line ended in none
    LineStamp stamp_;        // of the current line
};

// A frame's bytes as the dump box shows them: two upper-case hex digits each,
// separated by blanks.
[[nodiscard]] QString FrameHex(QByteArrayView bytes);

// A frame's bytes as the decoder takes them.
[[nodiscard]] inline std::span<const std::uint8_t> ByteSpan(QByteArrayView bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

} // namespace report
