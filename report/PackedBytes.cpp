/*
 * Packs a string's parts end to end into the last block, opening another when they don't fit, and
 * returns an offset that View splits again.
 */
#include "PackedBytes.h"

#include <stdexcept>

namespace report {

qint64 PackedBytes::Append(std::initializer_list<QByteArrayView> parts) {
    qsizetype size = 0;
    for (QByteArrayView part : parts) size += part.size();
    if (size > BlockSize) throw std::length_error("PackedBytes: a string longer than a block");
    if (blocks_.empty() || static_cast<qsizetype>(blocks_.back().size()) + size > BlockSize) {
        blocks_.emplace_back().reserve(static_cast<std::size_t>(BlockSize));
    }
    std::vector<char>& block = blocks_.back();
    // Unused tails count too: the second block's first string starts at 1048576.
    const qint64 at = static_cast<qint64>(blocks_.size() - 1) * BlockSize + static_cast<qint64>(block.size());
    for (QByteArrayView part : parts) block.insert(block.end(), part.begin(), part.end());
    return at;
}

} // namespace report
