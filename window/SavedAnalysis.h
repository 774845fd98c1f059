#pragma once
// What «Сохранить анализ» writes, chosen by the file's suffix: .txt, .tsv,
// .json and .explain.txt byte for byte as zorvik-decode -f text, tsv, json
// and explain write them, .csv the table for spreadsheets. A refused dump
// is saved as zorvik-decode reports it, its message and what is known
// beyond it after what the format writes for it, so that no file comes out
// empty; JSON carries the refusal in its error object.

#include "Analysis.h"

#include <QByteArray>
#include <QString>

#include <optional>

enum class SavedFormat { Text, Tsv, Csv, Json, Explain };

// The format for the file's suffix, in any letter case; none for another suffix.
[[nodiscard]] std::optional<SavedFormat> SavedFormatOf(const QString& path);

[[nodiscard]] QByteArray SavedAnalysis(const report::Analysis& analysis, SavedFormat format);
