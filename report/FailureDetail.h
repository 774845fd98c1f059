#pragma once
// What a refusal of a frame adds under its message, which stays word for
// word as it was raised: the explanation's line for the field where it
// stopped, what it expected there and what it found, as explain writes it.

#include "Analysis.h"

#include <QString>

namespace report {

// "Контрольная сумма, смещение 119 (от 0): сумма байтов от C до конца данных
// по модулю 256: ожидалось 71, получено 70"; empty for an accepted frame and
// for a text that is no dump.
[[nodiscard]] QString FailureDetail(const Analysis& analysis);

} // namespace report
