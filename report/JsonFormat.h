#pragma once
// One JSON object per frame, for programs: every decoded field, independent of
// the user's regional settings, numbers written so they read back exactly.
// The members of the document are all in JsonFormat.cpp, one line each; the
// writing itself is JsonWriter's.

#include "HexDump.h"
#include "OutputCursor.h"

#include <zorvik/MBus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// Where a frame came from, written first: "file" when named, "line" when
// above 0, "byte" (where a frame found in a log starts) when not negative,
// "time" (the log line's time stamp) and "id" (the meter's ID, when its
// header can be read) when known.
struct JsonSource {
    std::string_view file; // UTF-8
    std::int64_t line = 0;
    std::int64_t byte = -1;
    std::optional<std::string_view> time = std::nullopt;
    std::optional<std::string_view> id = std::nullopt;
};

// Whether a frame's object carries "fields", the field map that explains
// every byte: it is twice the size of the rest, and a script that reads the
// records does without it.
enum class JsonFields : bool { Omitted, Written };

// An accepted frame and its records, with "trailing_bytes": how many bytes
// the dump had after the frame's end; "fields" when asked for.
// Written onto the string, or through a cursor that goes on after it.
void AppendJsonFrame(OutputCursor& out, const HexDump& dump, const mbus::TMbusHelper& decoder,
                     const JsonSource& source = {}, JsonFields fields = JsonFields::Omitted);
void AppendJsonFrame(std::string& out, const HexDump& dump, const mbus::TMbusHelper& decoder,
                     const JsonSource& source = {}, JsonFields fields = JsonFields::Omitted);

// A frame that was not accepted; when asked for, its fields up to the
// failing one. Without a dump (the text could not be read) only the source
// and "error" are written.
void AppendJsonError(OutputCursor& out, std::string_view message, const HexDump* dump, const JsonSource& source = {},
                     JsonFields fields = JsonFields::Omitted);
void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, const JsonSource& source = {},
                     JsonFields fields = JsonFields::Omitted);

} // namespace report
