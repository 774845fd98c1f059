/*
 * Turns a rejected frame's failure into one line of field name, offset and meaning.
 */
#include "FailureDetail.h"

#include <algorithm>

namespace report {

QString FailureDetail(const Analysis& analysis) {
    if (analysis.Accepted() || !analysis.dump) return {};
    const mbus::FieldMap map = analysis.Fields();
    // Searched from the end, so the last field with a mismatch is taken if there are several.
    const auto failed = std::find_if(map.fields.rbegin(), map.fields.rend(),
                                     [](const mbus::Field& field) { return field.mismatch.has_value(); });
    if (failed == map.fields.rend()) return {};
    return QStringLiteral("%1, смещение %2 (от 0): %3")
        .arg(QString::fromStdString(failed->name))
        .arg(failed->offset)
        .arg(QString::fromStdString(failed->meaning));
}

} // namespace report
