#include "FoundMeter.h"

#include <algorithm>

namespace meterlink {
namespace {

// 68 L L 68 C A CI, then ID (4 bytes, low pair first), manufacturer (2, low
// byte first), version, medium.
constexpr qsizetype AddressAt = 5;
constexpr qsizetype CIAt = 6;
constexpr qsizetype IdAt = 7;
constexpr qsizetype ManufacturerAt = 11;
constexpr qsizetype VersionAt = 13;
constexpr qsizetype MediumAt = 14;
constexpr qsizetype ShortestWithHeader = 21;
constexpr std::uint8_t LongHeaderCI = 0x72;
constexpr int LetterBits = 5;
constexpr int LetterMask = 0x1F;

int At(const QByteArray& frame, qsizetype k) { return static_cast<std::uint8_t>(frame[k]); }

} // namespace

QString ManufacturerLetters(int code) {
    QString letters;
    for (int shift = 2 * LetterBits; shift >= 0; shift -= LetterBits)
        letters.append(QChar(u'A' - 1 + ((code >> shift) & LetterMask)));
    return letters;
}

std::optional<FoundMeter> MeterOf(const QByteArray& frame) {
    if (frame.size() < ShortestWithHeader || At(frame, CIAt) != LongHeaderCI) return std::nullopt;
    QByteArray id = frame.mid(IdAt, 4);
    std::reverse(id.begin(), id.end());
    return FoundMeter{QString::fromLatin1(id.toHex().toUpper()),
                      ManufacturerLetters(At(frame, ManufacturerAt) | At(frame, ManufacturerAt + 1) << 8),
                      At(frame, VersionAt), At(frame, MediumAt), At(frame, AddressAt)};
}

} // namespace meterlink
