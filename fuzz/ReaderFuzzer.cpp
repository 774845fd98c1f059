// Fuzz target for the reading path of zorvik-decode: input bytes of any kind
// (NULs, CRs, invalid UTF-8, long tokens) arrive in chunks of a chosen size
// and go through the line reader under a chosen limit, and each line through
// the hex dump reader. The first byte chooses the chunk size, the second the
// limit; the rest is the input.
//
// Checked: every line is the input's own bytes at its offset, numbered in
// order and ended where the input has an LF (its CR dropped); lines past the
// limit are flagged and cut to it; the lines are the same for every chunk
// size; a whole read gives the input or refuses it past the limit; and an
// error message quotes at most a short, control-free part of a bad token.

#include "AnalysisError.h"
#include "FuzzRequire.h"
#include "HexDump.h"
#include "LineReader.h"

#include <QBuffer>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A buffer that gives at most `piece` bytes per read, as a pipe may.
class Chunked : public QBuffer {
public:
    Chunked(const QByteArray& bytes, qint64 piece) : piece_(piece) {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 most) override { return QBuffer::readData(data, std::min(most, piece_)); }

private:
    qint64 piece_;
};

struct Seen {
    QByteArray bytes;
    qint64 number;
    qint64 offset;
    bool tooLong;
    friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> Lines(const QByteArray& input, qint64 piece, qsizetype limit) {
    Chunked device(input, piece);
    report::LineReader reader(device, limit);
    std::vector<Seen> lines;
    while (const auto line = reader.Next())
        lines.push_back({line->bytes.toByteArray(), line->number, line->offset, line->tooLong});
    return lines;
}

void CheckLines(const std::vector<Seen>& lines, const QByteArray& input, qsizetype limit) {
    qint64 expectedOffset = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Seen& line = lines[k];
        ZORVIK_FUZZ_REQUIRE(line.number == static_cast<qint64>(k) + 1 && line.offset == expectedOffset);
        ZORVIK_FUZZ_REQUIRE(line.bytes.size() <= limit && line.bytes == input.mid(line.offset, line.bytes.size()));
        ZORVIK_FUZZ_REQUIRE(!line.bytes.contains('\n'));
        qsizetype end = input.indexOf('\n', line.offset);
        if (end < 0) end = input.size();
        qsizetype length = end - line.offset;
        if (length > 0 && input[end - 1] == '\r') --length;
        ZORVIK_FUZZ_REQUIRE(line.tooLong == (length > limit));
        if (!line.tooLong) {
            ZORVIK_FUZZ_REQUIRE(line.bytes.size() == length);
        }
        expectedOffset = end + 1;
    }
    // Nothing but an empty last line is left unread.
    ZORVIK_FUZZ_REQUIRE(expectedOffset >= input.size());
}

// A message never grows with the token it quotes, and shows no control character.
void CheckMessage(const QByteArray& line) {
    try {
        (void)report::ParseHexDump(QString::fromUtf8(line));
    } catch (const report::AnalysisError& error) {
        const QString message = QString::fromUtf8(error.what());
        ZORVIK_FUZZ_REQUIRE(message.size() <= 4 * report::QuotedTokenLength + 64);
        ZORVIK_FUZZ_REQUIRE(std::none_of(message.begin(), message.end(), [](QChar c) { return c.unicode() < 0x20; }));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const qint64 piece = 1 + data[0] % 64;
    const qsizetype limit = 1 + data[1] % 128;
    const QByteArray input(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const std::vector<Seen> lines = Lines(input, piece, limit);
    CheckLines(lines, input, limit);
    ZORVIK_FUZZ_REQUIRE(Lines(input, 1 << 16, limit) == lines);
    for (const Seen& line : lines) CheckMessage(line.bytes);

    Chunked device(input, piece);
    const report::WholeInput whole = report::ReadWhole(device, limit);
    ZORVIK_FUZZ_REQUIRE(whole.tooLong == (input.size() > limit));
    ZORVIK_FUZZ_REQUIRE(whole.bytes == (whole.tooLong ? QByteArray() : input));
    return 0;
}
