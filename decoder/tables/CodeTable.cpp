/*
 * Turns a byte into Russian text: FirstFit and EveryFit choose the table rows whose coding fits,
 * and CodeRow::Read fills in their fields, appending to whatever out already holds.
 */
#include "CodeTable.h"

namespace mbus {

void PowerOfTenText(std::string& out, int exponent) {
    if (exponent == 0) out += '1';
    else out += "10^" + std::to_string(exponent);
}

void CodeRow::Read(std::string& out, std::uint8_t byte) const {
    std::size_t k = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', k)) {
        out += text.substr(k, open - k);
        const TextField field = TextField::At(text, open);
        const unsigned value = coding.Value(field.letter, byte);
        switch (field.kind) {
        case TextField::Kind::Value: out += std::to_string(value); break;
        case TextField::Kind::Choice: out += field.Choice(value); break;
        // For {n^-3}, n = 3 gives exponent 0, written as 1.
        case TextField::Kind::PowerOfTen: PowerOfTenText(out, static_cast<int>(value) + field.Offset()); break;
        }
        k = field.end;
    }
    out += text.substr(k);
}

void FirstFit(std::string& out, std::span<const CodeRow> table, std::uint8_t byte) {
    // Row order decides: address 0xFD also fits the closing nnnn nnnn row, but its own row comes
    // first.
    for (const CodeRow& row : table) {
        if (!row.coding.Fits(byte)) continue;
        row.Read(out, byte);
        return;
    }
}

void EveryFit(std::string& out, std::span<const CodeRow> table, std::uint8_t byte) {
    const std::size_t start = out.size();
    for (const CodeRow& row : table) {
        if (!row.coding.Fits(byte)) continue;
        // Measured from the length at entry, since out may arrive with text; status 0x04 fits two
        // rows and gets one separator.
        if (out.size() != start) out += "; ";
        row.Read(out, byte);
    }
}

} // namespace mbus
