#pragma once
// Many short byte strings (a log's frames and their time stamps) kept end to
// end in large blocks: a million of them cost their bytes and an offset each
// rather than an allocation each, and a growing store never copies what it
// holds, so loading a big log does not need its list twice over for a moment.

#include <QByteArrayView>

#include <initializer_list>
#include <vector>

namespace report {

class PackedBytes {
public:
    // Parts of one string never straddle two blocks; one string is at most a
    // block long.
    static constexpr qsizetype BlockSize = qsizetype(1) << 20;

    // Stores the parts one after the other; returns where they start.
    qint64 Append(std::initializer_list<QByteArrayView> parts);
    [[nodiscard]] QByteArrayView View(qint64 at, qsizetype size) const {
        return {blocks_[static_cast<std::size_t>(at / BlockSize)].data() + at % BlockSize, size};
    }

private:
    std::vector<std::vector<char>> blocks_;
};

} // namespace report
