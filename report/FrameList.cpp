/*
 * Takes frames in one at a time, keeps them as compact rows, and turns a row back into text when a
 * cell, a TSV line or a JSON object needs it. Add runs the analysis once and stores offsets and
 * indexes; FrameListEntry follows these into stored_, meters_ and errors_, and the cell and export
 * functions read through the entry. The tables only grow, so an index once given to a row stays
 * right.
 */
#include "FrameList.h"

#include "Analysis.h"
#include "JsonWriter.h"
#include "StampMoment.h"

#include <span>

namespace report {
namespace {

QString Caption(std::u16string_view caption) {
    return QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
}

} // namespace

QString AcceptedResult() { return QStringLiteral("OK"); }

QString TsvLine(std::span<const QString> cells) {
    QString line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0) line += QLatin1Char('\t');
        // One character is replaced by one blank, so a CR LF inside a cell becomes two blanks, and
        // a row of six cells keeps exactly five tabs.
        for (QChar c : cells[k]) line += c == u'\t' || c == u'\r' || c == u'\n' ? QChar(u' ') : c;
    }
    return line + QLatin1Char('\n');
}

void FrameList::Add(FoundFrame&& frame, const QLocale& locale) {
    Row& row = rows_.emplace_back();
    row.line = frame.line;
    row.position = frame.position;
    // A stamp without a day counts from 0, so 01:00:30 is held as 3630 seconds; one that yields no
    // moment leaves NoMoment in the row.
    if (const std::optional<StampMoment> moment = ReadStampMoment(frame.stamp))
        row.moment = moment->dayStart.value_or(0) + moment->secondsOfDay;
    const QByteArray stamp = frame.stamp.toUtf8();
    // Stamp and frame are stored as one piece, so a single offset finds both. A frame has at most
    // 255 + 6 = 261 bytes, well within frameSize.
    row.stored = stored_.Append({stamp, frame.bytes});
    row.stampSize = static_cast<quint16>(stamp.size());
    row.frameSize = static_cast<quint16>(frame.bytes.size());
    const Analysis analysis = Analyse(ByteSpan(frame.bytes), locale);
    row.accepted = analysis.Accepted();
    if (!row.accepted) {
        // The size of errors_ is the index a new text will get: with two held, the third gets 2. A
        // known key yields its old index, and no text is formed for it again.
        const auto [known, added] = errorIndex_.try_emplace(analysis.error, static_cast<qint32>(errors_.size()));
        if (added) errors_.push_back(analysis.ErrorText());
        row.error = known->second;
    }
    if (std::optional<MeterHeader> header = ReadMeterHeader(frame.bytes)) {
        row.address = static_cast<qint16>(header->address);
        const auto known = meterIndex_.constFind(header->meter);
        if (known != meterIndex_.constEnd()) {
            row.meter = *known;
        } else {
            // Index first, then the hash, then the push: the push moves the key out of header, so
            // the hash has to copy it before that.
            row.meter = static_cast<qint32>(meters_.size());
            meterIndex_.insert(header->meter, row.meter);
            meters_.push_back(std::move(header->meter));
        }
    }
}

QString FrameListEntry::Stamp() const {
    const FrameList::Row& row = list_->rows_[static_cast<std::size_t>(row_)];
    const QByteArrayView stamp = list_->stored_.View(row.stored, row.stampSize);
    return QString::fromUtf8(stamp);
}

std::optional<double> FrameListEntry::Moment() const {
    const double moment = list_->rows_[static_cast<std::size_t>(row_)].moment;
    return moment == FrameList::NoMoment ? std::nullopt : std::optional(moment);
}

// With stored at 100 and a stamp of 19 bytes, the frame begins at 119.
QByteArrayView FrameListEntry::Bytes() const {
    const FrameList::Row& row = list_->rows_[static_cast<std::size_t>(row_)];
    return list_->stored_.View(row.stored + row.stampSize, row.frameSize);
}

// Addresses are held signed so that -1 can mean none; address 0 is a value like the others.
std::optional<int> FrameListEntry::PrimaryAddress() const {
    const qint16 address = list_->rows_[static_cast<std::size_t>(row_)].address;
    return address < 0 ? std::nullopt : std::optional<int>(address);
}

// Points into meters_, whose elements may move when Add meets a new meter, so don't keep the
// pointer across an Add.
const MeterKey* FrameListEntry::Meter() const {
    const qint32 meter = MeterIndex();
    return meter < 0 ? nullptr : &list_->meters_[static_cast<std::size_t>(meter)];
}

std::optional<qint32> FrameListEntry::Id() const {
    const MeterKey* meter = Meter();
    return meter ? std::optional(meter->id) : std::nullopt;
}

QString FrameListEntry::Medium() const {
    const MeterKey* meter = Meter();
    return meter ? MediumText(meter->medium) : QString();
}

// Add sets an error index for rejected frames alone, so a negative index means the same as
// Accepted().
QString FrameListEntry::Result() const {
    const qint32 error = ErrorIndex();
    return error < 0 ? AcceptedResult() : list_->errors_[static_cast<std::size_t>(error)];
}

QString FrameListCell(const FrameListEntry& entry, int column) {
    const auto number = [](const auto& value) { return value ? QString::number(*value) : QString(); };
    // The case numbers follow FrameListCaptions, and the sort in FrameListFilter.cpp uses the same
    // ones: a moved column has to move in all three.
    switch (column) {
    case 0: return QString::number(entry.Line());
    case 1: return entry.Stamp();
    case 2: return number(entry.PrimaryAddress());
    case 3: return number(entry.Id());
    case 4: return entry.Medium();
    default: return entry.Result();
    }
}

FrameListRow FrameListCells(const FrameListEntry& entry) {
    FrameListRow cells;
    for (int c = 0; c < FrameListColumnCount; ++c) cells[static_cast<std::size_t>(c)] = FrameListCell(entry, c);
    return cells;
}

QString FrameListTsvHeading() {
    FrameListRow captions;
    for (int c = 0; c < FrameListColumnCount; ++c) captions[c] = Caption(FrameListCaptions[c]);
    return TsvLine(captions);
}

QString FrameListTsvRow(const FrameListEntry& entry) { return TsvLine(FrameListCells(entry)); }

void AppendFrameListJson(std::string& out, const FrameListEntry& entry) {
    const QString stamp = entry.Stamp();
    const QByteArrayView bytes = entry.Bytes();
    JsonWriter json(out);
    json.BeginObject();
    json.Member("line", entry.Line());
    json.Member("byte", entry.Position());
    json.Member("time", stamp.isEmpty() ? std::nullopt : std::optional(stamp.toStdString()));
    json.Member("frame", HexBytes{{reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())}});
    json.Member("primary_id", entry.PrimaryAddress());
    json.Member("secondary_id", entry.Id());
    // Tests for the meter, not for an empty text, so a frame without a meter differs from a meter
    // whose medium has no text.
    json.Member("medium_text", entry.Meter() ? std::optional(entry.Medium().toStdString()) : std::nullopt);
    json.Member("error", entry.Accepted() ? std::nullopt : std::optional(entry.Result().toStdString()));
    json.EndObject();
    json.EndLine();
}

} // namespace report
