/*
 * Checks how report::LineReader cuts a device's bytes into numbered lines under a length limit,
 * and how report::ReadWhole takes an entire input under one. Trickle plays the input, in pieces of
 * a chosen size and with a failure at the end if asked, and AllLines drains a reader over it into
 * Seen values that compare and print as a whole. ReadWhole is also given a QBuffer once, to show
 * that it leaves line ends and NULs as they are.
 */
#include "LineReader.h"

#include "QtPrinting.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using report::LineReader;

namespace {

// A device that hands out its bytes at most `piece` at a time, as a pipe
// does, and then fails if told to. It may first give `fillCount` copies of
// `fill`, made up as they are read, so that a huge input needs no memory in
// the test either.
struct Filler {
    char fill = 0;
    qint64 count = 0;
};

class Trickle : public QIODevice {
public:
    // Opens itself, so a test can use it at once. Unbuffered keeps QIODevice from reading ahead,
    // so given() counts only what the reader asked for.
    Trickle(QByteArray bytes, qint64 piece, Filler filler = {}, bool failAtEnd = false)
        : bytes_(std::move(bytes)), piece_(piece), filler_(filler), failAtEnd_(failAtEnd) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 given() const { return given_; }

protected:
    // The fill is used up before the bytes, and one piece may hold the end of one and the start of
    // the other.
    qint64 readData(char* data, qint64 most) override {
        const qint64 n = std::min(most, piece_);
        qint64 k = 0;
        for (; k < n && filler_.count > 0; ++k, --filler_.count) data[k] = filler_.fill;
        for (; k < n && position_ < bytes_.size(); ++k) data[k] = bytes_[position_++];
        // The failure shows only on a read that has nothing left to give, so all the bytes before
        // it are delivered first.
        if (k == 0 && failAtEnd_) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        given_ += k;
        return k;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 piece_;
    Filler filler_;
    bool failAtEnd_;
    qsizetype position_ = 0;
    qint64 given_ = 0;
};

struct Seen {
    std::string bytes;
    bool tooLong = false;
    qint64 number = 0;
    qint64 offset = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
    // GoogleTest prints a mismatch with this, as in 2@6 too long "abcd".
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << seen.number << '@' << seen.offset << (seen.tooLong ? " too long " : " ") << '"' << seen.bytes
                   << '"';
    }
};

std::vector<Seen> AllLines(QIODevice& device, qsizetype limit) {
    std::vector<Seen> lines;
    LineReader reader(device, limit);
    // Copies each line's bytes out, so the result can be compared after the reader is gone.
    while (const auto line = reader.Next())
        lines.push_back({line->bytes.toByteArray().toStdString(), line->tooLong, line->number, line->offset});
    return lines;
}

using namespace std::string_literals;
using namespace Qt::StringLiterals;

} // namespace

// Offsets count the line ends: in "a\nb\r\nc\n" c starts at 1 + 1 + 1 + 2 = 5. The limit does not
// count a CR before LF, so "abcd\r\n" just fits a limit of 4, while "abcde" is cut to "abcd" and
// marked.
TEST(LineReader, SplitsAtLineFeedWhateverTheBytes) {
    struct Case {
        const char* what;
        std::string input;
        qsizetype limit;
        std::vector<Seen> lines;
    };
    const Case cases[] = {
        {"nothing", "", 100, {}},
        {"one line without LF", "68 16", 100, {{"68 16", false, 1, 0}}},
        {"LF ends a line, CR LF too", "a\nb\r\nc\n", 100, {{"a", false, 1, 0}, {"b", false, 2, 2}, {"c", false, 3, 5}}},
        {"a lone CR stays", "a\rb\n\r\n", 100, {{"a\rb", false, 1, 0}, {"", false, 2, 4}}},
        {"NULs are bytes like others", "\0 68\n\0\n"s, 100, {{"\0 68"s, false, 1, 0}, {"\0"s, false, 2, 5}}},
        {"UTF-16 is bytes too", "6\0" "8\0\n\0"s, 100, {{"6\0" "8\0"s, false, 1, 0}, {"\0"s, false, 2, 5}}},
        {"empty lines count", "\n\nx", 100, {{"", false, 1, 0}, {"", false, 2, 1}, {"x", false, 3, 2}}},
        {"exactly the limit", "abcd\r\nabcde\n", 4, {{"abcd", false, 1, 0}, {"abcd", true, 2, 6}}},
        {"too long, then more", "abcdefghij\nxy\n", 4, {{"abcd", true, 1, 0}, {"xy", false, 2, 11}}},
        {"too long at the end", "xy\nabcdefghij", 4, {{"xy", false, 1, 0}, {"abcd", true, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = QByteArray::fromStdString(c.input);
        // Chunk boundaries anywhere give the same lines.
        for (qint64 piece : {1, 2, 3, 7, 1 << 20}) {
            SCOPED_TRACE(piece);
            Trickle device(bytes, piece);
            EXPECT_EQ(AllLines(device, c.limit), c.lines);
        }
    }
}

TEST(LineReader, SkipsAHugeLineAndGoesOn) {
    // 64 MiB of one line through a 1 KiB limit: the reader keeps at most the
    // limit and a chunk, or this would need the whole line at once.
    Trickle device("\n68\n", 1 << 16, {'G', qint64{64} << 20});
    const std::vector<Seen> lines = AllLines(device, 1024);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].tooLong);
    EXPECT_EQ(lines[0].bytes, std::string(1024, 'G'));
    EXPECT_EQ(lines[1], (Seen{"68", false, 2, (qint64{64} << 20) + 1}));
}

TEST(LineReader, AFailingDeviceIsAnErrorNotAnEnd) {
    Trickle device("68\n16", 2, {}, true);
    LineReader reader(device, 100);
    ASSERT_TRUE(reader.Next());
    // The pieces are "68", "\n1" and "6", then the failure. The unfinished "16" must not come back
    // as a last line.
    EXPECT_THROW((void)reader.Next(), report::ReadError);
    Trickle whole("68 16", 2, {}, true);
    EXPECT_THROW((void)report::ReadWhole(whole, 100), report::ReadError);
}

TEST(ReadWhole, StopsPastTheLimit) {
    struct Case {
        qint64 size;
        bool tooLong;
    };
    for (const Case c : {Case{0, false}, Case{100, false}, Case{101, true}, Case{qint64{1} << 30, true}}) {
        SCOPED_TRACE(c.size);
        // A gigabyte of input is refused after the limit's worth of it.
        Trickle device({}, 1 << 16, {'0', c.size});
        const report::WholeInput input = report::ReadWhole(device, 100);
        EXPECT_EQ(input.tooLong, c.tooLong);
        // An input past the limit yields no bytes at all, not its first 100.
        EXPECT_EQ(input.bytes, c.tooLong ? QByteArray() : QByteArray(c.size, '0'));
        if (c.tooLong) {
            // The device offers 64 KiB a read, so the reader must ask for less: one byte past the
            // limit is enough to tell 101 from 100.
            EXPECT_LE(device.given(), 101) << "read past the limit";
        }
    }
    QBuffer buffer;
    buffer.setData("68 16\r\n\0"_qba);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(report::ReadWhole(buffer, 100).bytes, "68 16\r\n\0"_qba);
}
