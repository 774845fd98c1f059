/*
 * Builds the table from the bottom up: a field is quoted if it needs it, fields are joined into a
 * record, and records follow the captions.
 */
#include "CsvFormat.h"

namespace report {
namespace {

QString CsvField(QString field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    // Inner quotes are doubled before the outer pair is added, since that pair must stay single:
    // a"b becomes "a""b".
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

} // namespace

QString CsvRecord(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted.append(CsvField(field));
    return quoted.join(u',') + QStringLiteral("\r\n");
}

QString CsvTable(const QList<RecordRow>& rows) {
    QStringList captions;
    for (const std::u16string_view caption : ColumnCaptions)
        captions.append(QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    QString table = CsvRecord(captions);
    for (const RecordRow& row : rows) table += CsvRecord(QStringList(row.begin(), row.end()));
    return table;
}

} // namespace report
