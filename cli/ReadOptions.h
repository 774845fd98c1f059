#pragma once
// zorvik-read's command line, checked: what to read from, whom, and how.

#include "DecodeRun.h"
#include "Endpoint.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <variant>

struct ScanRange {
    int first = meterlink::LowestPrimaryAddress;
    int last = meterlink::HighestPrimaryAddress;
};

// What zorvik-read does on the line.
enum class ReadCommand {
    Read,       // the meter's telegrams, once or --every
    Scan,       // primary addresses
    Search,     // secondary addresses
    SetAddress, // a new primary address
    SetBaud,    // a new baud rate
    Reset,      // an application reset
    Send,       // raw bytes
};

struct ReadOptions {
    ReadCommand command = ReadCommand::Read;
    meterlink::ReadRequest request; // endpoint, address, timing, retries, all telegrams
    ScanRange scan;
    meterlink::SecondaryId searchMask;
    int newAddress = 0;
    int newBaud = 0;
    QByteArray raw; // --send
    // --every: the pause from the start of one round to the next, and the
    // meters read in each round (--meters, or the one addressed).
    std::optional<std::chrono::seconds> every;
    QList<meterlink::MeterAddress> meters;
    report::OutputFormat format = report::OutputFormat::Text;
    report::JsonFields fields = report::JsonFields::Omitted; // JSON with each frame's field map
    QString logFile;     // empty: no log
    QString monitorFile; // empty: no monitor
};

// The options, or the usage error's message. --help and --version are
// answered here and end the program.
[[nodiscard]] std::variant<ReadOptions, QString> ParseReadOptions(const QStringList& arguments);
