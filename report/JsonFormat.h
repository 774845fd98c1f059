#pragma once
// One JSON object per frame, for programs: every decoded field, independent of
// the user's regional settings, numbers written so they read back exactly.
// The members of the document are all in JsonFormat.cpp, one line each; the
// writing itself is JsonWriter's.

#include "HexDump.h"
#include "MBus.h"

#include <string>
#include <string_view>

namespace report {

// An accepted frame, its records and every field of it ("fields"). A line
// number above 0 adds "line" first.
void AppendJsonFrame(std::string& out, const HexDump& dump, const mbus::TMbusHelper& decoder, int lineNumber = 0);

// A frame that was not accepted, with its fields up to the failing one.
// Without a dump (the text could not be read) only "line" and "error" are written.
void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, int lineNumber = 0);

} // namespace report
