// A record as RFC 4180 writes it: a field that holds a comma, a quote or a
// line break (CR or LF alone too) goes in quotes, its quotes doubled; every
// record ends in CR LF.

#include "CsvFormat.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

TEST(CsvRecord, QuotesOnlyTheFieldsThatNeedIt) {
    struct Case {
        QStringList fields;
        const char* record;
    };
    const Case cases[] = {
        {{"1", "Темп-ра подачи", ""}, "1,Темп-ра подачи,\r\n"},
        {{"21,49"}, "\"21,49\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines", "a\rb"}, "\"two\nlines\",\"a\rb\"\r\n"},
        {{"'single' and ; stay"}, "'single' and ; stay\r\n"},
        {{}, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(report::CsvRecord(c.fields), QString::fromUtf8(c.record));
    }
}
