#pragma once

#include <QPlainTextEdit>

// The dump box: a text box that takes a huge paste in compact form, or
// refuses it at once with the analysis error, instead of freezing the window
// while it lays out megabytes. A pasted log is not its to hold: it goes on
// to the list of frames.
class DumpEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void pasteRefused(const QString& message);
    void logPasted(const QString& log);

protected:
    // A dropped file is the window's to open, not a path to type in.
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
