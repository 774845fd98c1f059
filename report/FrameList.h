#pragma once
// The list of frames found in a log: where each stands, what the analysis
// says of it in one line, and the list written out for spreadsheets (TSV)
// and programs (JSON Lines).
//
// A log of a million lines gives a million rows, so a row is kept compact:
// its frame's bytes and time stamp in one shared store, its meter and its
// error as indexes into small tables of the distinct ones, and every text
// a cell shows formed when it is shown.

#include "FrameFinder.h"
#include "MeterHeader.h"
#include "PackedBytes.h"

#include <QHash>
#include <QLocale>
#include <QString>

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace report {

class FrameList;

// One row of a list, read through the list that holds it: valid while that
// list lives unchanged.
class FrameListEntry {
public:
    FrameListEntry(const FrameList& list, qsizetype row) : list_(&list), row_(row) {}

    [[nodiscard]] qsizetype Row() const { return row_; }
    [[nodiscard]] qint64 Line() const;
    [[nodiscard]] qint64 Position() const;
    [[nodiscard]] QString Stamp() const;
    // The stamp's moment in seconds, for sorting; empty when it names none.
    [[nodiscard]] std::optional<double> Moment() const;
    [[nodiscard]] QByteArrayView Bytes() const;
    // From the frame's header: an accepted frame's, and a rejected one's
    // when its header can still be read; else empty.
    [[nodiscard]] std::optional<int> PrimaryAddress() const;
    [[nodiscard]] const MeterKey* Meter() const;
    [[nodiscard]] std::optional<qint32> Id() const;
    [[nodiscard]] QString Medium() const;
    [[nodiscard]] bool Accepted() const;
    // "OK", or the error as the error box shows it.
    [[nodiscard]] QString Result() const;
    // Where the meter stands in FrameList::Meters and the error in
    // FrameList::Errors; -1 for none.
    [[nodiscard]] qint32 MeterIndex() const;
    [[nodiscard]] qint32 ErrorIndex() const;

private:
    const FrameList* list_;
    qsizetype row_;
};

class FrameList {
public:
    // Analyses the frame as «Анализ» would its hex text and adds its row.
    void Add(FoundFrame&& frame, const QLocale& locale = QLocale());

    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
    [[nodiscard]] bool empty() const { return rows_.empty(); }
    [[nodiscard]] FrameListEntry operator[](qsizetype row) const { return {*this, row}; }
    // The meters of the list, each once, in the order they first appear.
    [[nodiscard]] const std::vector<MeterKey>& Meters() const { return meters_; }
    // The distinct errors, as the error box shows them.
    [[nodiscard]] const std::vector<QString>& Errors() const { return errors_; }

private:
    friend class FrameListEntry;

    static constexpr double NoMoment = -std::numeric_limits<double>::infinity();

    struct Row {
        qint64 line = 0;
        qint64 position = 0;
        double moment = NoMoment;
        qint64 stored = 0; // the stamp's UTF-8, then the frame's bytes
        quint16 stampSize = 0;
        quint16 frameSize = 0;
        qint16 address = -1;
        bool accepted = false;
        qint32 meter = -1;
        qint32 error = -1;
    };

    std::vector<Row> rows_;
    PackedBytes stored_;
    std::vector<MeterKey> meters_;
    QHash<MeterKey, qint32> meterIndex_;
    std::vector<QString> errors_;
    std::unordered_map<std::string, qint32> errorIndex_;
};

inline qint64 FrameListEntry::Line() const { return list_->rows_[static_cast<std::size_t>(row_)].line; }
inline qint64 FrameListEntry::Position() const { return list_->rows_[static_cast<std::size_t>(row_)].position; }
inline bool FrameListEntry::Accepted() const { return list_->rows_[static_cast<std::size_t>(row_)].accepted; }
inline qint32 FrameListEntry::MeterIndex() const { return list_->rows_[static_cast<std::size_t>(row_)].meter; }
inline qint32 FrameListEntry::ErrorIndex() const { return list_->rows_[static_cast<std::size_t>(row_)].error; }

// The list's columns, left to right.
inline constexpr int FrameListColumnCount = 6;
inline constexpr std::array<std::u16string_view, FrameListColumnCount> FrameListCaptions = {
    u"Строка", u"Время", u"Адрес", u"ID", u"Тип прибора", u"Результат",
};
using FrameListRow = std::array<QString, FrameListColumnCount>;

// The «Результат» of an accepted frame.
[[nodiscard]] QString AcceptedResult();

[[nodiscard]] FrameListRow FrameListCells(const FrameListEntry& entry);
// One cell alone, as a view asks for it.
[[nodiscard]] QString FrameListCell(const FrameListEntry& entry, int column);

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
