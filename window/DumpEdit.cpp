/*
 * Sorts pasted text: a log is handed on by signal, anything else is inserted as DumpPaste returns
 * it, and an exception becomes a refusal message.
 */
#include "DumpEdit.h"

#include "HexDump.h"
#include "LogOrDump.h"

#include <QMimeData>

#include <exception>

bool DumpEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !source->hasUrls() && QPlainTextEdit::canInsertFromMimeData(source);
}

void DumpEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    const QString text = source->text();
    try {
        // The size is tested first, so text over the limit is not examined as a log.
        if (text.size() <= report::DumpLimit && report::ReadsAsLog(text)) return emit logPasted(text);
        insertPlainText(report::DumpPaste(text));
    } catch (const std::exception& error) {
        emit pasteRefused(QString::fromUtf8(error.what()));
    }
}
