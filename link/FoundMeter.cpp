/*
 * Reads a meter's identity from the fixed header of its telegram; the length is tested first,
 * because the fields are read by position.
 */
#include "FoundMeter.h"

#include "AnswerLayout.h"

#include <zorvik/Meanings.h>

#include <algorithm>

namespace meterlink {

using namespace answer;

std::optional<FoundMeter> MeterOf(const QByteArray& frame) {
    if (frame.size() < ShortestWithHeader || At(frame, CIAt) != mbus::VariableDataStructure) return std::nullopt;
    // The ID is sent low byte first: 34 12 00 60 becomes 60001234.
    QByteArray id = frame.mid(IdAt, 4);
    std::reverse(id.begin(), id.end());
    return FoundMeter{QString::fromLatin1(id.toHex().toUpper()),
                      QString::fromStdString(mbus::ManufacturerLetters(At(frame, ManufacturerAt), At(frame, ManufacturerAt + 1))),
                      At(frame, VersionAt), At(frame, MediumAt), At(frame, AddressAt)};
}

} // namespace meterlink
