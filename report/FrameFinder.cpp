#include "FrameFinder.h"

#include "Formatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace report {
namespace {

// What a character of a log line is to the finder: a hex digit's value, a
// separator between words, or part of some other word.
constexpr std::int8_t Separator = -1;
constexpr std::int8_t Letter = -2;

constexpr std::array<std::int8_t, 256> CharacterClasses = [] {
    std::array<std::int8_t, 256> classes{};
    classes.fill(Letter);
    for (char c : {' ', '\t', '\r', '\v', '\f', ',', ';'}) classes[static_cast<unsigned char>(c)] = Separator;
    for (int d = 0; d < 10; ++d) classes[static_cast<std::size_t>('0' + d)] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        classes[static_cast<std::size_t>('A' + d)] = static_cast<std::int8_t>(10 + d);
        classes[static_cast<std::size_t>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return classes;
}();

std::int8_t ClassOf(char c) { return CharacterClasses[static_cast<unsigned char>(c)]; }

bool AllHex(QByteArrayView word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return ClassOf(c) >= 0; });
}

// Start, L, L, start (EN 13757-2): L counts C, A, CI and the data, so at least 3.
constexpr std::uint8_t StartByte = 0x68;
constexpr std::uint8_t StopByte = 0x16;
constexpr int FramingBytes = 6; // start, L, L, start, checksum, stop

bool IsFrameStart(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end) {
    return at + 4 <= end && bytes[at] == StartByte && bytes[at + 3] == StartByte && bytes[at + 1] == bytes[at + 2] &&
           bytes[at + 1] >= 3;
}

// "2026-12-16 03:04:05.678", "16.12.2026 03:04:05", "[03:04:05]": a clock
// time, with the day before it when there is one.
QString StampIn(QByteArrayView prefix) {
    if (!prefix.contains(':')) return {};
    static const QRegularExpression Stamp(QStringLiteral(
        R"(((\d{4}-\d{2}-\d{2}|\d{1,2}[./]\d{1,2}[./]\d{2,4})[T ])?\d{1,2}:\d{2}(:\d{2}([.,]\d+)?)?)"));
    const QRegularExpressionMatch match = Stamp.match(QString::fromUtf8(prefix));
    return match.hasMatch() ? match.captured(0) : QString();
}

} // namespace

FrameFinder::FrameFinder(Sink sink) : sink_(std::move(sink)) {}

// A byte token is one or two hex digits, "0x" and one or two, or an even
// number of hex digits written together. Any other word, a time stamp
// included, ends a run of bytes.
void FrameFinder::ReadByteTokens(QByteArrayView line, qint64 offset) {
    bytes_.clear();
    offsets_.clear();
    runs_.clear();
    bool inRun = false;
    for (qsizetype position = 0; position < line.size();) {
        if (ClassOf(line[position]) == Separator) {
            ++position;
            continue;
        }
        const qsizetype start = position;
        while (position < line.size() && ClassOf(line[position]) != Separator) ++position;
        QByteArrayView word = line.sliced(start, position - start);
        qsizetype digitsAt = start;
        if (word.size() > 2 && word.size() <= 4 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            word = word.sliced(2);
            digitsAt += 2;
        } else if (word.size() > 2 && word.size() % 2 != 0) {
            word = {};
        }
        if (word.isEmpty() || !AllHex(word)) {
            inRun = false;
            continue;
        }
        if (!inRun) runs_.push_back({bytes_.size(), bytes_.size()});
        inRun = true;
        const qsizetype digitsPerByte = word.size() == 1 ? 1 : 2;
        for (qsizetype k = 0; k < word.size(); k += digitsPerByte) {
            std::uint8_t value = 0;
            for (qsizetype d = k; d < k + digitsPerByte; ++d) value = static_cast<std::uint8_t>(value << 4 | ClassOf(word[d]));
            bytes_.push_back(value);
            offsets_.push_back(offset + (k == 0 ? start : digitsAt + k));
        }
        runs_.back().end = bytes_.size();
    }
}

void FrameFinder::AddLine(QByteArrayView line, qint64 number, qint64 offset) {
    ReadByteTokens(line, offset);
    Resume from{0, runs_.empty() ? 0 : runs_.front().first};
    if (openSize_ > 0) {
        const std::optional<Resume> after = ContinueOpenFrame();
        if (!after) return;
        from = *after;
    }
    for (std::size_t k = from.run; k < runs_.size() && openSize_ == 0; ++k)
        SearchFrom(k == from.run ? from.index : runs_[k].first, runs_[k], line, number, offset);
}

// The open frame goes on with the line's longest run of bytes, unless the
// line has none, or that run starts a frame of its own and does not end the
// open one with its stop byte: then the open frame was cut off.
std::optional<FrameFinder::Resume> FrameFinder::ContinueOpenFrame() {
    const auto longest = std::max_element(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        return a.end - a.first < b.end - b.first;
    });
    if (longest == runs_.end()) {
        CloseOpenFrame();
        return Resume{};
    }
    const Run run = *longest;
    const std::size_t needed = static_cast<std::size_t>(openSize_ - open_.bytes.size());
    const std::size_t length = run.end - run.first;
    const bool endsHere = length >= needed && bytes_[run.first + needed - 1] == StopByte;
    if (IsFrameStart(bytes_, run.first, run.end) && !endsHere) {
        CloseOpenFrame();
        return Resume{0, runs_.front().first};
    }
    const std::size_t taken = std::min(needed, length);
    open_.bytes.append(reinterpret_cast<const char*>(bytes_.data() + run.first), static_cast<qsizetype>(taken));
    if (taken < needed) return std::nullopt;
    CloseOpenFrame();
    return Resume{static_cast<std::size_t>(longest - runs_.begin()), run.first + taken};
}

void FrameFinder::SearchFrom(std::size_t index, const Run& run, QByteArrayView line, qint64 number, qint64 offset) {
    while (index < run.end) {
        if (!IsFrameStart(bytes_, index, run.end)) {
            ++index;
            continue;
        }
        const std::size_t size = std::size_t{bytes_[index + 1]} + FramingBytes;
        const std::size_t taken = std::min(size, run.end - index);
        FoundFrame frame{number, offsets_[index], StampIn(line.first(offsets_[index] - offset)),
                         QByteArray(reinterpret_cast<const char*>(bytes_.data() + index), static_cast<qsizetype>(taken))};
        if (taken < size) {
            open_ = std::move(frame);
            openSize_ = static_cast<qsizetype>(size);
            return;
        }
        sink_(std::move(frame));
        index += size;
    }
}

void FrameFinder::CloseOpenFrame() {
    openSize_ = 0;
    sink_(std::move(open_));
    open_ = {};
}

void FrameFinder::Finish() {
    if (openSize_ > 0) CloseOpenFrame();
}

QString FrameHex(QByteArrayView bytes) {
    QString text(bytes.size() * 3 - (bytes.isEmpty() ? 0 : 1), QLatin1Char(' '));
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(bytes[k]);
        text[3 * k] = QLatin1Char(HexDigits[b >> 4]);
        text[3 * k + 1] = QLatin1Char(HexDigits[b & 0xF]);
    }
    return text;
}

} // namespace report
