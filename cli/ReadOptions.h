#pragma once
// zorvik-read's command line, checked: what to read from, whom, and how.

#include "DecodeRun.h"
#include "Endpoint.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

struct ScanRange {
    int first = meterlink::LowestPrimaryAddress;
    int last = meterlink::HighestPrimaryAddress;
};

struct ReadOptions {
    meterlink::ReadRequest request;       // endpoint, address, timing, retries, all telegrams
    std::optional<ScanRange> scan;        // --scan instead of a read
    report::OutputFormat format = report::OutputFormat::Text;
    QString logFile;                      // empty: no log
};

// The options, or the usage error's message. --help and --version are
// answered here and end the program.
[[nodiscard]] std::variant<ReadOptions, QString> ParseReadOptions(const QStringList& arguments);
