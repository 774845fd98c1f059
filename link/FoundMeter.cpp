#include "FoundMeter.h"

#include "AnswerLayout.h"

#include <algorithm>

namespace meterlink {
namespace {

using namespace answer;

constexpr std::uint8_t LongHeaderCI = 0x72;
constexpr int LetterBits = 5;
constexpr int LetterMask = 0x1F;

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
