#pragma once
// Runs zorvik-decode as a user would and collects what it prints.

#include "FrameBuilder.h"
#include "ProgramRun.h"

#include <QFile>
#include <gtest/gtest.h>

// A run with `input` written to its standard input through a pipe.
inline Result Decode(const QStringList& arguments, const QByteArray& input = {}, const QString& lang = "en_US.UTF-8") {
    return Run(ZORVIK_DECODE, arguments, input, lang);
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
