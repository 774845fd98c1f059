#pragma once
// zorvik-read --every: round after round, each meter read, reported and
// logged; a failed read is said and logged as an error line and the rounds
// go on, until Ctrl+C.

#include "ReadOptions.h"

[[nodiscard]] int Poll(const ReadOptions& options);
