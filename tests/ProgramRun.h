#pragma once
// Runs one of the tools as a user would, in the language the test gives, and
// collects what it prints.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

struct Result {
    int status = -1;
    QString out;
    QString err;
    friend bool operator==(const Result&, const Result&) = default;
};

// The program in the given language, its regional settings from LANG alone.
inline void SetLanguage(QProcess& process, const QString& lang = "en_US.UTF-8") {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANGUAGE"}) environment.remove(name);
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
inline Result Run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                  const QString& lang = "en_US.UTF-8") {
    QProcess process;
    SetLanguage(process, lang);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    return Finish(process);
}
