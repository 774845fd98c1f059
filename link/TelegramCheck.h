#pragma once
// Whether a long frame is the answer to the REQ_UD2 just sent, and not a
// master's telegram, another meter's answer or the rest of an earlier one.

#include "Telegrams.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace meterlink {

// Throws AnswerError naming what does not fit: a C field other than RSP_UD;
// another sender's address than `address` (unless that is 253 or 254, which
// any address answers); an ID that the selection does not match; another
// meter (ID, manufacturer, medium) than the one that sent `first`, the first
// telegram of this read, when there is one.
void CheckTelegram(const QByteArray& frame, std::uint8_t address, const std::optional<SecondaryId>& selection,
                   const QByteArray& first);

} // namespace meterlink
