/*
 * Draws one rewritable status line on standard error; whether to draw at all is decided once, at
 * construction.
 */
#include "ScanProgress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool ErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

} // namespace

ScanProgress::ScanProgress() : shown_(ErrorIsTerminal()) {}

ScanProgress::~ScanProgress() { Show({}); }

void ScanProgress::Show(const QString& step) {
    if (!shown_) return;
    // Blanks the width_ columns of the last step between two carriage returns, so a shorter step
    // leaves no tail.
    const QByteArray text = QStringLiteral("\r%1\r%2").arg(QString(width_, QLatin1Char(' ')), step).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
    width_ = step.size();
}
