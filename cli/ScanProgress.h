#pragma once
// Where a person watches a scan on a terminal, the address being asked, on
// one line of standard error that each step overwrites and the end clears;
// nothing where standard error is a file or a pipe.

#include <QString>

class ScanProgress {
public:
    ScanProgress();
    ~ScanProgress();
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    void Show(const QString& step);

private:
    bool shown_;
    qsizetype width_ = 0; // of the step shown last
};
