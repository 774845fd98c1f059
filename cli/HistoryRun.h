#pragma once
// zorvik-decode --find --history: the frames of a log's meters (or of the
// one with the ID asked for) as a meter's history, one row per frame and one
// column per record, in CSV or JSON.

#include "InputName.h"

#include <QList>

#include <cstdint>
#include <cstdio>
#include <optional>

enum class HistoryFormat { Csv, Json };

// Returns the exit status: 0 every frame of the history accepted, 1 any
// refused or no frame of the meter found, 2 an input could not be read or
// the output not written.
[[nodiscard]] int WriteHistory(const QList<InputName>& inputs, HistoryFormat format, std::optional<std::int32_t> id,
                               std::FILE* out, std::FILE* err);
