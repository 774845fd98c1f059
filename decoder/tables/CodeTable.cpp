#include "CodeTable.h"

namespace mbus {

std::string PowerOfTenText(int exponent) {
    return exponent == 0 ? std::string("1") : "10^" + std::to_string(exponent);
}

std::string CodeRow::Read(std::uint8_t byte) const {
    std::string out;
    std::size_t k = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', k)) {
        out += text.substr(k, open - k);
        const TextField field = TextField::At(text, open);
        const unsigned value = coding.Value(field.letter, byte);
        switch (field.kind) {
        case TextField::Kind::Value: out += std::to_string(value); break;
        case TextField::Kind::Choice: out += field.Choice(value); break;
        case TextField::Kind::PowerOfTen: out += PowerOfTenText(static_cast<int>(value) + field.Offset()); break;
        }
        k = field.end;
    }
    out += text.substr(k);
    return out;
}

std::string FirstFit(std::span<const CodeRow> table, std::uint8_t byte) {
    for (const CodeRow& row : table)
        if (row.coding.Fits(byte)) return row.Read(byte);
    return {};
}

std::string EveryFit(std::span<const CodeRow> table, std::uint8_t byte) {
    std::string out;
    for (const CodeRow& row : table) {
        if (!row.coding.Fits(byte)) continue;
        if (!out.empty()) out += "; ";
        out += row.Read(byte);
    }
    return out;
}

} // namespace mbus
