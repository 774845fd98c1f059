#pragma once
// Runs zorvik-decode as a user would and collects what it prints.

#include "FrameBuilder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

struct Result {
    int status = -1;
    QString out;
    QString err;
};

// The program in the given language, its regional settings from LANG alone.
inline void SetLanguage(QProcess& process, const QString& lang = "en_US.UTF-8") {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME"}) environment.remove(name);
    environment.insert("LANG", lang);
    process.setProcessEnvironment(environment);
}

// Waits for a started run to end and reads what it printed.
inline Result Finish(QProcess& process) {
    EXPECT_TRUE(process.waitForFinished(120'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A run with `input` written to its standard input through a pipe.
inline Result Decode(const QStringList& arguments, const QByteArray& input = {}, const QString& lang = "en_US.UTF-8") {
    QProcess process;
    SetLanguage(process, lang);
    process.start(ZORVIK_DECODE, arguments);
    process.write(input);
    process.closeWriteChannel();
    return Finish(process);
}

inline QByteArray HexText(const Bytes& frame) {
    QByteArray text;
    for (std::uint8_t b : frame) text += QByteArray::number(b, 16).rightJustified(2, '0') + ' ';
    return text;
}

inline const QString Sample = QStringLiteral(ZORVIK_FIXTURES "/sample.txt");

inline QByteArray SampleText() {
    QFile file(Sample);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().trimmed();
}
