#pragma once
// What zorvik-decode writes for one dump read whole, formed in one place so
// that the window's «Сохранить анализ» writes the very same bytes.

#include "Analysis.h"

#include <QByteArray>

namespace report {

enum class OutputFormat { Text, Tsv, Json };

// Text: the text report, or for a rejected frame its byte-count line. TSV:
// the captions and the rows. JSON: the frame's object, or the error object.
[[nodiscard]] QByteArray OneDumpOutput(const Analysis& analysis, OutputFormat format);

} // namespace report
