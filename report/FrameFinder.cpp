#include "FrameFinder.h"

#include "Formatting.h"
#include "HexCharacters.h"

#include <zorvik/FrameCheck.h>

#include <algorithm>
#include <array>
#include <optional>

namespace report {
namespace {

// A log's bytes may also be separated by commas and semicolons; any other
// character belongs to a word, which is a byte token only when all hex digits.
constexpr auto CharacterClasses = HexCharacterClasses<256>(" \t\r\v\f,;");

std::int8_t ClassOf(char c) { return CharacterClasses[static_cast<unsigned char>(c)]; }

// Start, L, L, start (EN 13757-2): L counts C, A, CI and the data, so at least 3.
using mbus::FramingBytes;
using mbus::StartByte;
using mbus::StopByte;
constexpr std::size_t StartBytes = mbus::ControlFieldOffset; // start, L, L, start

// Whether `count` bytes agree with a frame's start as far as they go.
bool AgreesWithStart(const std::uint8_t* bytes, std::size_t count) {
    return count > 0 && bytes[0] == StartByte && (count < 2 || bytes[1] >= mbus::ControlBytes) && (count < 3 || bytes[2] == bytes[1]) &&
           (count < 4 || bytes[3] == StartByte);
}

bool IsFrameStart(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end) {
    return at + StartBytes <= end && AgreesWithStart(bytes.data() + at, StartBytes);
}

// Where the hex digits of a byte token stand, and how many there are: one,
// or an even number. A word that is no byte token has none.
struct TokenDigits {
    qsizetype at = 0;
    qsizetype count = 0;
};

// A byte token is one or two hex digits, "0x" and one or two, or an even
// number of hex digits written together. Any other word, a time stamp
// included, ends a run of bytes.
TokenDigits DigitsOfWord(const char* text, qsizetype start, qsizetype end) {
    const auto allHex = [text](qsizetype from, qsizetype to) {
        return std::all_of(text + from, text + to, [](char c) { return ClassOf(c) >= 0; });
    };
    const qsizetype size = end - start;
    if (size > 2 && size <= 4 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X'))
        return allHex(start + 2, end) ? TokenDigits{start + 2, size - 2} : TokenDigits{};
    if (size > 2 && size % 2 != 0) return {};
    return allHex(start, end) ? TokenDigits{start, size} : TokenDigits{};
}

} // namespace

FrameFinder::FrameFinder(Sink sink) : sink_(std::move(sink)) {}

// The bytes go straight into the two lists, sized beforehand for the most a
// line can hold: a byte for every two characters, as every token but the
// last is followed by a separator. Almost every token of a log is two
// hex digits before a separator or the line's end: a run of such tokens is
// read in a loop of its own, each at once with the separator after it; any
// other word is found whole and then judged.
void FrameFinder::ReadByteTokens(QByteArrayView line, qint64 offset) {
    runs_.clear();
    const auto most = static_cast<std::size_t>(line.size() + 1) / 2;
    bytes_.resize(most);
    offsets_.resize(most);
    std::uint8_t* byte = bytes_.data();
    qint64* byteOffset = offsets_.data();
    const auto count = [&] { return static_cast<std::size_t>(byte - bytes_.data()); };
    bool inRun = false;
    std::size_t runFrom = 0; // where the run of byte tokens being read began
    const auto add = [&](std::int8_t high, std::int8_t low, qsizetype at) {
        if (!inRun) runFrom = count();
        inRun = true;
        *byte++ = static_cast<std::uint8_t>(high << 4 | low);
        *byteOffset++ = offset + at;
    };
    const auto endRun = [&] {
        if (inRun) runs_.push_back({runFrom, count()});
        inRun = false;
    };
    const char* const text = line.data();
    const qsizetype size = line.size();
    // Two hex digits, then a separator or the line's end.
    const auto isPair = [text, size](qsizetype at) {
        return at + 1 < size && (ClassOf(text[at]) | ClassOf(text[at + 1])) >= 0 &&
               (at + 2 == size || ClassOf(text[at + 2]) == Separator);
    };
    for (qsizetype position = 0; position < size;) {
        if (ClassOf(text[position]) == Separator) {
            ++position;
            continue;
        }
        if (isPair(position)) {
            // A run of such tokens, one separator apart, as most of a log's bytes are.
            do {
                add(ClassOf(text[position]), ClassOf(text[position + 1]), position);
                position += 3;
            } while (isPair(position));
            continue;
        }
        const qsizetype start = position;
        while (position < size && ClassOf(text[position]) != Separator) ++position;
        const TokenDigits digits = DigitsOfWord(text, start, position);
        if (digits.count == 0) endRun();
        if (digits.count == 1) add(0, ClassOf(text[digits.at]), start);
        for (qsizetype k = 0; k + 1 < digits.count; k += 2)
            add(ClassOf(text[digits.at + k]), ClassOf(text[digits.at + k + 1]), k == 0 ? start : digits.at + k);
    }
    endRun();
    bytes_.resize(count());
    offsets_.resize(count());
}

void FrameFinder::AddLine(QByteArrayView line, qint64 number, qint64 offset) {
    ReadByteTokens(line, offset);
    stamp_.Start(line);
    std::optional<Resume> from = Resume{0, runs_.empty() ? 0 : runs_.front().first};
    if (openSize_ > 0) from = ContinueOpenFrame();
    else if (!split_.bytes.empty()) from = ContinueSplitStart();
    if (!from) return;
    std::size_t unused = 0;
    for (std::size_t k = from->run; k < runs_.size() && openSize_ == 0; ++k)
        unused = SearchFrom(k == from->run ? from->index : runs_[k].first, runs_[k], number, offset);
    if (openSize_ == 0 && !runs_.empty()) KeepSplitStart(unused, number, offset);
}

// A frame goes on in the next line's longest run of bytes: the words around
// it there are that line's time stamp, direction and the like.
const FrameFinder::Run* FrameFinder::LongestRun() const {
    const auto longest = std::max_element(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        return a.end - a.first < b.end - b.first;
    });
    return longest == runs_.end() ? nullptr : &*longest;
}

// A run that starts a frame of its own does not go on with a frame of the
// line before, unless that frame ends in it with its stop byte.
bool FrameFinder::StartsOwnFrame(const Run& run, std::size_t needed) const {
    const bool endsHere = run.end - run.first >= needed && bytes_[run.first + needed - 1] == StopByte;
    return IsFrameStart(bytes_, run.first, run.end) && !endsHere;
}

// The open frame goes on with the line's longest run; a line without bytes,
// or a run that starts a frame of its own, cuts it off.
std::optional<FrameFinder::Resume> FrameFinder::ContinueOpenFrame() {
    const Run* run = LongestRun();
    const auto size = static_cast<std::size_t>(openSize_);
    if (!run || StartsOwnFrame(*run, size - static_cast<std::size_t>(open_.bytes.size()))) {
        CloseOpenFrame();
        return Resume{0, runs_.empty() ? 0 : runs_.front().first};
    }
    FoundFrame frame = std::move(open_);
    open_ = {};
    openSize_ = 0;
    const std::optional<std::size_t> after = Fill(std::move(frame), size, run->first, *run);
    if (!after) return std::nullopt;
    return Resume{static_cast<std::size_t>(run - runs_.data()), *after};
}

// The bytes kept from the line before and the longest run of this one may
// make a frame's start together: the earliest such start wins.
std::optional<FrameFinder::Resume> FrameFinder::ContinueSplitStart() {
    SplitStart split = std::move(split_);
    split_ = {};
    const Run* run = LongestRun();
    if (!run) return Resume{};
    const std::size_t kept = split.bytes.size();
    const std::size_t length = run->end - run->first;
    for (std::size_t s = 0; s < kept; ++s) {
        std::array<std::uint8_t, StartBytes> start{};
        const std::size_t fromRun = StartBytes - (kept - s);
        if (length < fromRun) break;
        std::copy(split.bytes.begin() + static_cast<std::ptrdiff_t>(s), split.bytes.end(), start.begin());
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(run->first), fromRun, start.end() - fromRun);
        if (!AgreesWithStart(start.data(), StartBytes)) continue;
        const std::size_t size = std::size_t{start[1]} + FramingBytes;
        if (StartsOwnFrame(*run, size - (kept - s))) break;
        FoundFrame frame{split.line, split.offsets[s], split.stamp,
                         QByteArray(reinterpret_cast<const char*>(split.bytes.data() + s), static_cast<qsizetype>(kept - s))};
        const std::optional<std::size_t> after = Fill(std::move(frame), size, run->first, *run);
        if (!after) return std::nullopt;
        return Resume{static_cast<std::size_t>(run - runs_.data()), *after};
    }
    return Resume{0, runs_.front().first};
}

// Gives the frame as many bytes of the run, from `at`, as it lacks of its
// size; returns where the run goes on, or nothing when the run ended first
// and the frame waits open for the next line.
std::optional<std::size_t> FrameFinder::Fill(FoundFrame&& frame, std::size_t size, std::size_t at, const Run& run) {
    const std::size_t needed = size - static_cast<std::size_t>(frame.bytes.size());
    const std::size_t taken = std::min(needed, run.end - at);
    frame.bytes.append(reinterpret_cast<const char*>(bytes_.data() + at), static_cast<qsizetype>(taken));
    if (taken < needed) {
        open_ = std::move(frame);
        openSize_ = static_cast<qsizetype>(size);
        return std::nullopt;
    }
    sink_(std::move(frame));
    return at + taken;
}

std::size_t FrameFinder::SearchFrom(std::size_t index, const Run& run, qint64 number, qint64 offset) {
    std::size_t unused = index;
    for (; index + StartBytes <= run.end; ++index) {
        if (!IsFrameStart(bytes_, index, run.end)) continue;
        FoundFrame frame{number, offsets_[index], stamp_.Before(offsets_[index] - offset), {}};
        const std::optional<std::size_t> after = Fill(std::move(frame), std::size_t{bytes_[index + 1]} + FramingBytes, index, run);
        if (!after) return run.end;
        unused = *after;
        index = unused - 1;
    }
    return unused;
}

// The last bytes of the line's last run that no frame took, from the first
// that agrees with a frame's start, wait for the next line.
void FrameFinder::KeepSplitStart(std::size_t from, qint64 number, qint64 offset) {
    const Run& run = runs_.back();
    for (std::size_t at = std::max(from, run.end - std::min(StartBytes - 1, run.end - run.first)); at < run.end; ++at) {
        if (!AgreesWithStart(bytes_.data() + at, run.end - at)) continue;
        split_.bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.begin() + static_cast<std::ptrdiff_t>(run.end));
        split_.offsets.assign(offsets_.begin() + static_cast<std::ptrdiff_t>(at), offsets_.begin() + static_cast<std::ptrdiff_t>(run.end));
        split_.line = number;
        split_.stamp = stamp_.Before(offsets_[at] - offset);
        return;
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
