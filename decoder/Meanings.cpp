#include "Meanings.h"

#include "DataField.h"
#include "HexText.h"
#include "Medium.h"
#include "TaggedValue.h"
#include "tables/FrameTables.h"
#include "tables/RecordTables.h"
#include "tables/VifTables.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <variant>

namespace mbus {
namespace {

using namespace tables;

constexpr std::uint8_t ExtensionBit = 0x80;
constexpr std::uint8_t AlternateExtensionVif = 0xFB; // the first VIFE is read in VifeAfterFB
constexpr std::uint8_t MainExtensionVif = 0xFD;      // the first VIFE is read in VifeAfterFD

std::string Number(std::size_t n) { return std::to_string(n); }


// General format with up to 15 significant digits, as the record table writes numbers.
std::string Decimal(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return {text, written.ptr};
}

std::string TwoDigits(unsigned n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// "2019-11-29", and " 14:30" with the time of day.
std::string CalendarText(TDateTime moment, bool withTime) {
    using namespace std::chrono;
    constexpr sys_days epoch = 1899y / December / 30;
    const double wholeDays = std::floor(moment.days);
    const year_month_day date{epoch + days{static_cast<int>(wholeDays)}};
    std::string text = std::to_string(static_cast<int>(date.year())) + '-' +
                       TwoDigits(static_cast<unsigned>(date.month())) + '-' + TwoDigits(static_cast<unsigned>(date.day()));
    if (withTime) {
        const auto minutes = static_cast<unsigned>(std::lround((moment.days - wholeDays) * 24 * 60));
        text += ' ' + TwoDigits(minutes / 60) + ':' + TwoDigits(minutes % 60);
    }
    return text;
}

std::string WithNext(std::string text, std::uint8_t byte, const char* next) {
    if (byte & ExtensionBit) text += next;
    return text;
}

std::string BitRange(unsigned first, unsigned last) {
    return first == last ? "бит " + Number(first) : "биты " + Number(first) + "–" + Number(last);
}

} // namespace

// Russian counts: 2–4, 22–24 … "байта"; 12–14 and every other count "байт".
std::string ByteCountText(std::size_t count) {
    const std::size_t last = count % 10;
    const bool few = last >= 2 && last <= 4 && (count % 100 < 12 || count % 100 > 14);
    return Number(count) + (few ? " байта" : " байт");
}

std::string ControlFieldMeaning(std::uint8_t c) { return FirstFit(ControlField, c); }

std::string AddressMeaning(std::uint8_t a) { return FirstFit(Address, a); }

std::string ControlInformationMeaning(std::uint8_t ci) { return FirstFit(ControlInformation, ci); }

std::string IdentificationMeaning(std::span<const std::uint8_t> idNumber) {
    std::string digits;
    bool decimal = true;
    for (std::size_t k = idNumber.size(); k-- > 0;) {
        AppendHex(digits, idNumber[k]);
        decimal = decimal && (idNumber[k] >> 4) <= 9 && (idNumber[k] & 0x0F) <= 9;
    }
    std::string text = "идентификационный номер " + digits + " (8 цифр BCD, младшая пара первой)";
    if (!decimal) text += "; не все цифры десятичные: такие пары SecondaryID считает нулём";
    return text;
}

std::string ManufacturerLetters(std::uint8_t low, std::uint8_t high) {
    const unsigned code = static_cast<unsigned>(high) << 8 | low;
    std::string letters;
    for (int shift : {10, 5, 0}) letters += static_cast<char>(64 + ((code >> shift) & 0x1F));
    return letters;
}

std::string ManufacturerMeaning(std::span<const std::uint8_t> manufacturer) {
    return "производитель «" + ManufacturerLetters(manufacturer[0], manufacturer[1]) +
           "» (три буквы по 5 бит, младший байт первым)";
}

std::string VersionMeaning(std::uint8_t version) { return "версия (поколение) прибора: " + Number(version); }

std::string MediumMeaning(std::uint8_t medium) {
    return "среда " + Hex(medium) + ": " + std::string(MediumName(medium));
}

std::string AccessNumberMeaning(std::uint8_t accessNumber) {
    return "номер доступа " + Number(accessNumber) + ": счётчик ответов прибора";
}

std::string StatusMeaning(std::uint8_t status) { return EveryFit(Status, status); }

std::string SignatureMeaning(std::span<const std::uint8_t> signature) {
    if (signature[0] == 0 && signature[1] == 0) return "подписи нет: данные не зашифрованы";
    return "подпись (режим шифрования) " + HexBytes(signature) + ": данные не расшифровываются";
}

std::string DifMeaning(std::uint8_t dif) {
    const DataFieldCoding coding = DataFieldInfo(dif);
    if (coding.lengthCode > VariableLength && DifLayout.Value('D', dif) == 0x0F)
        return "специальная функция: " + FirstFit(SpecialFunction, dif);
    std::string text = "данные: " + std::string(coding.meaning);
    if (coding.lengthCode == VariableLength) text += ", длина в байте перед ними";
    else if (coding.lengthCode > 0 && coding.lengthCode < VariableLength) text += ", " + ByteCountText(coding.lengthCode);
    text += "; функция: " + std::string(Function[DifLayout.Value('F', dif)]);
    text += "; младший бит номера хранения: " + Number(DifLayout.Value('S', dif));
    return WithNext(text, dif, "; далее DIFE");
}

std::string DifeMeaning(std::uint8_t dife, std::size_t index) {
    const auto k = static_cast<unsigned>(index);
    std::string text = "номер хранения, " + BitRange(1 + 4 * k, 4 + 4 * k) + ": " + Number(DifeLayout.Value('S', dife)) +
                       "; тариф, " + BitRange(2 * k, 2 * k + 1) + ": " + Number(DifeLayout.Value('T', dife)) +
                       "; подустройство, " + BitRange(k, k) + ": " + Number(DifeLayout.Value('U', dife));
    return WithNext(text, dife, "; далее ещё DIFE");
}

std::string VifMeaning(std::uint8_t vif) {
    const std::string text = FirstFit(PrimaryVif, vif);
    if (vif == AlternateExtensionVif || vif == MainExtensionVif) return text;
    return WithNext(text, vif, "; далее VIFE");
}

std::string VifeMeaning(std::uint8_t vif, std::span<const std::uint8_t> earlierVifes, std::uint8_t vife) {
    const bool extended = vif == AlternateExtensionVif || vif == MainExtensionVif;
    bool manufacturers = ManufacturerVif.Fits(vif);
    for (std::size_t k = extended ? 1 : 0; k < earlierVifes.size(); ++k)
        manufacturers = manufacturers || ManufacturerVif.Fits(earlierVifes[k]);

    std::string text;
    if (manufacturers) text = "по назначению производителя";
    else if (earlierVifes.empty() && vif == MainExtensionVif) text = FirstFit(VifeAfterFD, vife);
    else if (earlierVifes.empty() && vif == AlternateExtensionVif) text = FirstFit(VifeAfterFB, vife);
    else {
        text = FirstFit(CombinableVife, vife);
        if (RecordErrorVife.Fits(vife)) text += ": " + FirstFit(RecordError, vife);
    }
    return WithNext(text, vife, "; далее ещё VIFE");
}

std::string VariableLengthMeaning(std::uint8_t lvar) {
    return "длина данных: декодер читает " + ByteCountText(lvar) + "; по стандарту — " + FirstFit(LengthByte, lvar);
}

std::string DataMeaning(const Block& record) {
    switch (record.VType) {
    case ValueTypes::vtStr: {
        const auto* text = std::get_if<ByteString>(&record.varValue);
        return "текст «" + (text ? QuotedBytes(text->bytes) : std::string()) + "»";
    }
    case ValueTypes::vtDate:
    case ValueTypes::vtDateTime: {
        const auto* moment = std::get_if<TDateTime>(&record.varValue);
        if (record.Valid != 1 || !moment) return "недействительная дата (not valid)";
        const bool withTime = record.VType == ValueTypes::vtDateTime;
        return (withTime ? "дата и время " : "дата ") + CalendarText(*moment, withTime) +
               (withTime && record.SummerTime ? ", летнее время" : "");
    }
    default: break;
    }
    const double raw = ValueAsDouble(record.varValue);
    std::string text = "значение " + Decimal(raw * record.DV.Mult);
    if (!record.DV.asUnit.empty()) text.append(" ").append(record.DV.asUnit);
    if (record.DV.Mult != 1) text += " (" + Decimal(raw) + " × " + Decimal(record.DV.Mult) + ")";
    return text;
}

std::string MdhMeaning(std::uint8_t mdh) {
    if (ManufacturerDataFollows.Fits(mdh)) return FirstFit(SpecialFunction, mdh) + "; за ним данных нет";
    return "байт после последней записи: запись не бывает короче двух байт, он не разобран";
}

} // namespace mbus
