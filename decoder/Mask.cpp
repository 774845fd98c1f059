/*
 * Parses the mask text anew on each call; MaskResult may be written even when the byte does not
 * fit.
 */
#include "Mask.h"

#include <zorvik/MBus.h>

namespace mbus {

bool MatchMask(std::string_view mask, std::uint8_t value, std::int32_t& MaskResult) {
    const std::optional<Mask> parsed = ParseMask(mask);
    if (!parsed) throw EMbusError("Неверно задана маска VIF");
    return parsed->Fits(value, MaskResult);
}

} // namespace mbus
