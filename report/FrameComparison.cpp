/*
 * Compares two decoded frames and turns the outcome into table rows, tab-separated text and
 * captions. CompareFrames pairs the records first, then places B's unpaired ones, and only then
 * has RowFor fill a row for each pair or lone record. RowFor judges change by the formatted cells
 * and not by the numbers behind them, so two values that print alike count as unchanged.
 * CompareHeaders makes rows of the same shape, which lets ComparisonTsv write either list. Nothing
 * is kept between calls.
 */
#include "FrameComparison.h"

#include "Formatting.h"
#include "FrameList.h"
#include "FrameReport.h"
#include "MeterHeader.h"

#include <zorvik/Meanings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace report {
namespace {

// Where each cell comes from: the record table's columns, one side or both.
enum Column { Dif, Dife, Vif, Vife, Description, Unit, ValueA, ScaledA, ValueB, ScaledB, Difference, Verdict };
// These index the cells that RecordCells returns and must follow that table's column order;
// nothing here checks them.
constexpr int RecordValue = 5;  // "Value" in the record table
constexpr int RecordScaled = 6; // "Val*Mult"
constexpr int RecordDescription = 7;
constexpr int RecordUnit = 8;

// Indexed by the numeric value of Change, so the order must stay that of its enumerators: OnlyInA,
// 2, reads "нет в B".
const std::array<QString, 4> Verdicts = {QStringLiteral("без изменений"), QStringLiteral("изменено"),
                                         QStringLiteral("нет в B"), QStringLiteral("нет в A")};

using RecordKey = std::tuple<std::uint8_t, std::vector<std::uint8_t>, std::uint8_t, std::vector<std::uint8_t>>;

// The value is left out of the key, so a reading that changed still finds its partner. The vectors
// own their bytes and compare in order, as a map key must.
RecordKey KeyOf(const mbus::Block& record) {
    const auto bytes = [](auto list) { return std::vector<std::uint8_t>(list.begin(), list.end()); };
    return {record.DIF, bytes(record.DIFE.span()), record.VIF, bytes(record.VIFE.span())};
}

// For each record of A, the index of its partner in B.
std::vector<std::optional<std::size_t>> Partners(std::span<const mbus::Block> a, std::span<const mbus::Block> b) {
    std::map<RecordKey, std::vector<std::size_t>> waiting; // B's records of each kind, in order
    // Filled from B's last record to its first, so the back of each list is the earliest one still
    // free: records 2 and 5 of a kind are stored as 5, 2.
    for (std::size_t k = b.size(); k-- > 0;) waiting[KeyOf(b[k])].push_back(k);
    std::vector<std::optional<std::size_t>> partners;
    for (const mbus::Block& record : a) {
        // For a kind that B lacks, the lookup adds an empty list, so one test covers both a
        // missing kind and one already used up.
        std::vector<std::size_t>& same = waiting[KeyOf(record)];
        if (same.empty()) {
            partners.emplace_back();
            continue;
        }
        // Taking the back pairs the n-th with the n-th, and removing it keeps a record of B from
        // getting two partners.
        partners.emplace_back(same.back());
        same.pop_back();
    }
    return partners;
}

// Decides whether a pair gets a difference; texts and dates are compared by their cells alone.
bool IsNumber(const mbus::Block& record) {
    using enum mbus::ValueTypes;
    return record.VType != vtStr && record.VType != vtDate && record.VType != vtDateTime;
}

double Scaled(const mbus::Block& record) { return mbus::ValueAsDouble(record.varValue) * record.DV.Mult; }

// How many digits a cell's number has after its decimal point; empty for a
// number written with an exponent, whose precision is its digits' count.
std::optional<int> DecimalsIn(const QString& cell, const std::string& decimalPoint) {
    if (cell.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype point = cell.indexOf(QString::fromStdString(decimalPoint));
    // For "21,49" with a comma that is 5 - 2 - 1 = 2; a cell without the mark is a whole number
    // with 0 decimals.
    return point < 0 ? 0 : static_cast<int>(cell.size() - point - static_cast<qsizetype>(decimalPoint.size()));
}

// B - A in the precision the two values are written in: 0.257 - 0 is
// 0.257, not the 0.257000000000005 of binary fractions.
double DifferenceInPrecision(double a, double b, const QString& aCell, const QString& bCell, const std::string& point) {
    const std::optional<int> aDecimals = DecimalsIn(aCell, point);
    const std::optional<int> bDecimals = DecimalsIn(bCell, point);
    // With an exponent in either cell there is no common count of decimals, so the plain
    // difference is used.
    if (!aDecimals || !bDecimals) return b - a;
    // The finer of the two precisions wins: 21.49 and 21.5 give a scale of 100, and (2150 - 2149)
    // / 100 = 0.01.
    const double scale = std::pow(10.0, std::max(*aDecimals, *bDecimals));
    return (std::round(b * scale) - std::round(a * scale)) / scale;
}

// Either pointer may be null for a record without a partner, but not both: such a row would be
// labelled as found only in B.
ComparisonRow RowFor(const mbus::Block* a, const mbus::Block* b, const CellStyle& style) {
    const RecordRow left = a ? RecordCells(0, *a, style) : RecordRow{};
    const RecordRow right = b ? RecordCells(0, *b, style) : RecordRow{};
    // A pair agrees in DIF, DIFE, VIF and VIFE by its matching; its description and unit are shown
    // as A has them.
    const RecordRow& either = a ? left : right;
    ComparisonRow row;
    // The record table has one more column before DIF, hence the shift: Dif, 0 here, reads its
    // cell 1.
    for (const int c : {Dif, Dife, Vif, Vife}) row.cells[c] = either[c + 1];
    row.cells[Description] = either[RecordDescription];
    row.cells[Unit] = either[RecordUnit];
    row.cells[ValueA] = left[RecordValue];
    row.cells[ScaledA] = left[RecordScaled];
    row.cells[ValueB] = right[RecordValue];
    row.cells[ScaledB] = right[RecordScaled];
    if (a && b && IsNumber(*a) && IsNumber(*b)) {
        const double change =
            DifferenceInPrecision(Scaled(*a), Scaled(*b), left[RecordScaled], right[RecordScaled], style.decimalPoint);
        const std::string difference =
            WrittenText([&](OutputCursor& out) { AppendGeneralFloat(out, change, style.decimalPoint); });
        row.cells[Difference] = QString::fromStdString(difference);
    }

    if (!a || !b) {
        row.change = a ? Change::OnlyInA : Change::OnlyInB;
        for (const int c : a ? std::array{ValueA, ScaledA} : std::array{ValueB, ScaledB}) row.marked[c] = true;
    } else if (left[RecordValue] != right[RecordValue] || left[RecordScaled] != right[RecordScaled]) {
        row.change = Change::Changed;
        // Raw and scaled cells are marked separately, and the difference goes with the scaled
        // ones.
        row.marked[ValueA] = row.marked[ValueB] = left[RecordValue] != right[RecordValue];
        row.marked[ScaledA] = row.marked[ScaledB] = row.marked[Difference] = left[RecordScaled] != right[RecordScaled];
    }
    row.marked[Verdict] = row.change != Change::Same;
    row.cells[Verdict] = Verdicts[static_cast<std::size_t>(row.change)];
    return row;
}

// The captions, the header rows and the warning about different meters all take the meter's
// identity from here, so they cannot disagree.
MeterKey KeyOf(const mbus::TMbusHelper& frame) {
    const mbus::VDS_FixedDataRecordHeader header = frame.VData().Header;
    return {frame.IDNumber(), QString::fromStdString(mbus::ManufacturerLetters(header.Manufacture[0], header.Manufacture[1])),
            header.Medium};
}

// Pads to two digits and raises the case, as arg writes hex letters in lower case: 10 becomes
// "0A".
QString HexByteText(std::uint8_t byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Both frames have a header, so a row is only ever Same or Changed; the columns it has no use for
// stay empty.
QList<ComparisonRow> CompareHeaders(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b) {
    const auto fields = [](const mbus::TMbusHelper& frame) {
        const mbus::VDS_FixedDataRecordHeader header = frame.VData().Header;
        const MeterKey meter = KeyOf(frame);
        return std::array{IdText(meter.id), meter.manufacturer, MediumText(meter.medium),
                          HexByteText(header.AccessN), HexByteText(header.Status)};
    };
    // Must keep the order and number of the values that the lambda above returns, as the two are
    // joined by index.
    static const std::array<QString, 5> Names = {QStringLiteral("ID"), QStringLiteral("Изготовитель"),
                                                 QStringLiteral("Тип прибора"), QStringLiteral("Номер доступа"),
                                                 QStringLiteral("Статус")};
    const auto left = fields(a);
    const auto right = fields(b);
    QList<ComparisonRow> rows;
    for (std::size_t k = 0; k < Names.size(); ++k) {
        ComparisonRow row;
        row.cells[Description] = Names[k];
        row.cells[ValueA] = left[k];
        row.cells[ValueB] = right[k];
        row.change = left[k] == right[k] ? Change::Same : Change::Changed;
        row.marked[ValueA] = row.marked[ValueB] = row.marked[Verdict] = row.change == Change::Changed;
        row.cells[Verdict] = Verdicts[static_cast<std::size_t>(row.change)];
        rows.append(row);
    }
    return rows;
}

QString ComparisonTsv(const QList<ComparisonRow>& rows) {
    std::array<QString, ComparisonColumnCount> captions;
    for (std::size_t c = 0; c < captions.size(); ++c)
        captions[c] = QString::fromUtf16(ComparisonCaptions[c].data(), static_cast<qsizetype>(ComparisonCaptions[c].size()));
    // Nothing is put between the lines here, so TsvLine has to end each one itself.
    QString tsv = TsvLine(captions);
    for (const ComparisonRow& row : rows) tsv += TsvLine(row.cells);
    return tsv;
}

QString SideCaption(const QString& name, const mbus::TMbusHelper& frame, const QString& stamp) {
    const QString meter = MeterText(KeyOf(frame));
    return stamp.isEmpty() ? QStringLiteral("%1: %2").arg(name, meter) : QStringLiteral("%1: %2, %3").arg(name, meter, stamp);
}

QString DifferentMetersWarning(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b) {
    const MeterKey left = KeyOf(a);
    const MeterKey right = KeyOf(b);
    if (left == right) return {};
    return QStringLiteral("Внимание! Кадры разных приборов: A — %1, B — %2").arg(MeterText(left), MeterText(right));
}

QList<ComparisonRow> CompareFrames(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b, const QLocale& locale) {
    const std::span<const mbus::Block> left = a.Blocks();
    const std::span<const mbus::Block> right = b.Blocks();
    const std::vector<std::optional<std::size_t>> partners = Partners(left, right);

    // B's unmatched records go after the A record whose partner precedes them in B.
    std::vector<std::optional<std::size_t>> partnerInA(right.size());
    for (std::size_t k = 0; k < partners.size(); ++k)
        if (partners[k]) partnerInA[*partners[k]] = k;
    // Slot 0 is for records before any partner, slot k + 1 for those after A's record k, hence one
    // slot more than A has records.
    std::vector<std::vector<std::size_t>> onlyInBAfter(left.size() + 1);
    std::size_t slot = 0;
    // With A = X, Y and B = X, Z, Y, X sets the slot to 1 and Z lands there, giving rows X, Z, Y.
    // Where B orders the partners differently, the slot may also move back.
    for (std::size_t k = 0; k < right.size(); ++k) {
        if (partnerInA[k]) slot = *partnerInA[k] + 1;
        else onlyInBAfter[slot].push_back(k);
    }

    // One style serves all rows: RowFor looks for its decimal mark in the cells written with it,
    // so the two must match.
    const CellStyle style(locale);
    QList<ComparisonRow> rows;
    const auto addOnlyInB = [&](std::size_t at) {
        for (std::size_t k : onlyInBAfter[at]) rows.append(RowFor(nullptr, &right[k], style));
    };
    // Has to precede the loop, as B may open with records that A lacks; if A is empty, this lists
    // the whole of B.
    addOnlyInB(0);
    for (std::size_t k = 0; k < left.size(); ++k) {
        rows.append(RowFor(&left[k], partners[k] ? &right[*partners[k]] : nullptr, style));
        addOnlyInB(k + 1);
    }
    return rows;
}

} // namespace report
