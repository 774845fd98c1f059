#pragma once
// zorvik-read's commands for the whole line and for commissioning: each
// returns the exit status, having said what it found or did.

#include "ReadOptions.h"

[[nodiscard]] int ScanPrimary(const ReadOptions& options);
[[nodiscard]] int SearchBus(const ReadOptions& options);
[[nodiscard]] int Commission(const ReadOptions& options); // --set-address, --set-baud, --reset
[[nodiscard]] int SendRaw(const ReadOptions& options);
