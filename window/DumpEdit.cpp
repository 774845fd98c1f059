#include "DumpEdit.h"

#include "HexDump.h"

#include <QMimeData>

#include <exception>

bool DumpEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !source->hasUrls() && QPlainTextEdit::canInsertFromMimeData(source);
}

void DumpEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    try {
        insertPlainText(report::DumpPaste(source->text()));
    } catch (const std::exception& error) {
        emit pasteRefused(QString::fromUtf8(error.what()));
    }
}
