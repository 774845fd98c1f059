#pragma once
// How zorvik-read ends and what it says on the way: every message one line
// that begins with its name, written through at once.

#include <QString>

#include <cstdio>

inline constexpr int ReadAndAccepted = 0;
inline constexpr int UsageStatus = 2;
inline constexpr int NoUsableAnswer = 3;

inline void Say(std::FILE* stream, const QString& line) {
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
}

// "zorvik-read: message" on standard error.
inline void Tell(const QString& message) { Say(stderr, QStringLiteral("zorvik-read: ") + message); }

inline int Failed(const QString& message) {
    Tell(message);
    return NoUsableAnswer;
}

inline int LogNotWritten(const QString& message) {
    Tell(message);
    return UsageStatus;
}

inline int UsageError(const QString& message) {
    Say(stderr, QStringLiteral("zorvik-read: %1\nTry 'zorvik-read --help'.").arg(message));
    return UsageStatus;
}
