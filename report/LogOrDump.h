#pragma once
// Whether a text is a log of frames rather than one hex dump: the window
// sends a pasted log to the list of frames, and a refusal of a text that is
// no dump says how many frames a log reader would find in it.

#include <QByteArrayView>
#include <QString>

namespace report {

// How many frames the text holds when it is read as a log, as the list of
// frames and zorvik-decode --find read it.
[[nodiscard]] qsizetype FramesInLog(QByteArrayView utf8);

// Several frames, or one frame that the dump reader cannot read (written
// with 0x and commas, run together, behind a time stamp).
[[nodiscard]] bool ReadsAsLog(const QString& text);

} // namespace report
