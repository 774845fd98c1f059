#pragma once
// The list of frames found in a log: where each stands, what the analysis
// says of it in one line, and the list written out for spreadsheets (TSV)
// and programs (JSON Lines).

#include "FrameFinder.h"
#include "MeterHeader.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace report {

struct FrameListEntry {
    qint64 line = 0;
    qint64 position = 0;
    QString stamp;
    std::optional<double> moment; // the stamp's, in seconds, for sorting; empty when it names none
    QByteArray bytes;
    // From the frame's header: an accepted frame's, and a rejected one's
    // when its header can still be read; else empty.
    std::optional<int> primaryAddress;
    std::optional<MeterKey> meter;
    QString medium;
    QString result; // "OK", or the error as the error box shows it
    bool accepted = false;

    [[nodiscard]] bool Accepted() const { return accepted; }
    [[nodiscard]] std::optional<qint32> Id() const { return meter ? std::optional(meter->id) : std::nullopt; }
};

// The list's columns, left to right.
inline constexpr int FrameListColumnCount = 6;
inline constexpr std::array<std::u16string_view, FrameListColumnCount> FrameListCaptions = {
    u"Строка", u"Время", u"Адрес", u"ID", u"Тип прибора", u"Результат",
};
using FrameListRow = std::array<QString, FrameListColumnCount>;

// Analyses the frame as «Анализ» would its hex text.
[[nodiscard]] FrameListEntry ListEntry(FoundFrame&& frame, const QLocale& locale = QLocale());

[[nodiscard]] FrameListRow FrameListCells(const FrameListEntry& entry);

// Cells tab-separated, a line break after the last; a tab or line break
// inside a cell becomes a blank.
[[nodiscard]] QString TsvLine(std::span<const QString> cells);

// Captions, then one row per frame; tabs and line breaks in a cell become blanks.
[[nodiscard]] QString FrameListTsvHeading();
[[nodiscard]] QString FrameListTsvRow(const FrameListEntry& entry);

// One object a line: line, byte, time, frame (hex), primary_id, secondary_id,
// medium_text and error (null for an accepted frame).
void AppendFrameListJson(std::string& out, const FrameListEntry& entry);

} // namespace report
