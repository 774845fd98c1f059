#pragma once

#include <cstdint>
#include <string_view>

namespace mbus {

// The medium text of the fixed header's medium code, as MeterType gives it.
[[nodiscard]] std::string_view MediumName(std::uint8_t medium);

} // namespace mbus
