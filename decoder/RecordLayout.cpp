#include "DataField.h"
#include "MBus.h"
#include "Mask.h"

#include <algorithm>

namespace mbus {

std::size_t RawSize(const Block& record) noexcept {
    constexpr MaskText PlainTextVif = "E111 1100";
    std::int32_t ignored = 0;
    // The unit text holds one code point per received byte: count the UTF-8 lead bytes.
    const auto unitBytes = static_cast<std::size_t>(std::count_if(
        record.VIFString.begin(), record.VIFString.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const bool plainText = PlainTextVif.Fits(record.VIF, ignored);
    const bool variableLength = DataFieldInfo(record.DIF).lengthCode == VariableLength;
    return 1 + record.DIFE.size() + 1 + (plainText ? 1 + unitBytes : 0) + record.VIFE.size() +
           (variableLength ? 1 : 0) + record.Value.size();
}

} // namespace mbus
