#pragma once
// Conversions of a record's tagged value, as the decoder needs them.

#include <zorvik/MBus.h>

#include <cstdint>
#include <optional>
#include <string>

namespace mbus {

// The value as a 32-bit integer: wider integers keep their low 32 bits, a real
// number is rounded. Throws EMbusError when there is no such integer.
[[nodiscard]] std::int32_t ValueAsInt32(const TaggedValue& value);

// A byte string as text: one code point per byte, a control byte as #$NN.
[[nodiscard]] std::string QuotedBytes(const std::string& bytes);

// A byte string read as a decimal number in the notation of the global C++
// locale, as ValueAsDouble reads it; nothing when it is not one.
[[nodiscard]] std::optional<double> DecimalNumber(const std::string& bytes);

} // namespace mbus
