#include <zorvik/Meanings.h>

#include "DataField.h"
#include "DescriptionTable.h"
#include "tables/FrameTables.h"
#include "tables/RecordTables.h"
#include "tables/VifTables.h"

#include <zorvik/DayCount.h>
#include <zorvik/DecimalText.h>
#include <zorvik/HexText.h>
#include <zorvik/Medium.h>
#include <zorvik/TaggedValue.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <variant>

namespace mbus {
namespace {

using namespace tables;

constexpr std::uint8_t ExtensionBit = 0x80;

void TwoDigits(std::string& out, unsigned n) {
    out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
}

// "2019-11-29", and " 14:30" with the time of day.
void CalendarText(std::string& out, TDateTime moment, bool withTime) {
    using namespace std::chrono;
    const double wholeDays = std::floor(moment.days);
    const year_month_day date{DayCountEpoch + days{static_cast<int>(wholeDays)}};
    out += std::to_string(static_cast<int>(date.year()));
    out += '-';
    TwoDigits(out, static_cast<unsigned>(date.month()));
    out += '-';
    TwoDigits(out, static_cast<unsigned>(date.day()));
    if (withTime) {
        const auto minutes = static_cast<unsigned>(std::lround((moment.days - wholeDays) * 24 * 60));
        out += ' ';
        TwoDigits(out, minutes / 60);
        out += ':';
        TwoDigits(out, minutes % 60);
    }
}

constexpr std::string_view MoreVife = "; далее ещё VIFE";

void WithNext(std::string& out, std::uint8_t byte, std::string_view next) {
    if (byte & ExtensionBit) out += next;
}

// Russian counts: 2–4, 22–24 … "байта"; 12–14 and every other count "байт".
void AppendByteCount(std::string& out, std::size_t count) {
    const std::size_t last = count % 10;
    const bool few = last >= 2 && last <= 4 && (count % 100 < 12 || count % 100 > 14);
    AppendDecimal(out, count);
    out += few ? " байта" : " байт";
}

// The meanings of a single byte, written for every byte at once when the
// first is asked for (ByteText below).

void DifText(std::string& out, std::uint8_t dif) {
    const DataFieldCoding coding = DataFieldInfo(dif);
    if (coding.lengthCode > VariableLength && DifLayout.Value('D', dif) == 0x0F) {
        out += "специальная функция: ";
        FirstFit(out, SpecialFunction, dif);
        return;
    }
    out += "данные: ";
    out += coding.meaning;
    if (coding.lengthCode == VariableLength) {
        out += ", длина в байте перед ними";
    } else if (coding.lengthCode > 0 && coding.lengthCode < VariableLength) {
        out += ", ";
        AppendByteCount(out, coding.lengthCode);
    }
    out += "; функция: ";
    out += Function[DifLayout.Value('F', dif)];
    out += "; младший бит номера хранения: ";
    AppendDecimal(out, DifLayout.Value('S', dif));
    WithNext(out, dif, "; далее DIFE");
}

void VifText(std::string& out, std::uint8_t vif) {
    FirstFit(out, PrimaryVif, vif);
    if (vif != AlternateExtensionVif && vif != MainExtensionVif) WithNext(out, vif, "; далее VIFE");
}

// A VIFE read in one table, and whether another follows.
template <const auto& Table> void VifeText(std::string& out, std::uint8_t vife) {
    FirstFit(out, Table, vife);
    WithNext(out, vife, MoreVife);
}

// A combinable VIFE, with the record error it carries.
void CombinableVifeText(std::string& out, std::uint8_t vife) {
    FirstFit(out, CombinableVife, vife);
    if (RecordErrorVife.Fits(vife)) {
        out += ": ";
        FirstFit(out, RecordError, vife);
    }
    WithNext(out, vife, MoreVife);
}

// A VIFE after the manufacturer's code, without and with another after it.
constexpr std::string_view ManufacturersVife[] = {"по назначению производителя",
                                                  "по назначению производителя; далее ещё VIFE"};

template <const auto& Table> void FirstFitText(std::string& out, std::uint8_t byte) {
    FirstFit(out, Table, byte);
}

template <const auto& Table> void EveryFitText(std::string& out, std::uint8_t byte) {
    EveryFit(out, Table, byte);
}

void LengthText(std::string& out, std::uint8_t l) {
    out += "длина L = ";
    AppendDecimal(out, l);
    out += ": байт от поля C до конца данных; весь кадр — L + 6 = ";
    AppendByteCount(out, l + 6u);
}

void LengthAgainText(std::string& out, std::uint8_t l) {
    out += "повтор длины L = ";
    AppendDecimal(out, l);
}

void VersionText(std::string& out, std::uint8_t version) {
    out += "версия (поколение) прибора: ";
    AppendDecimal(out, version);
}

void ChecksumText(std::string& out, std::uint8_t sum) {
    char pair[2];
    out += "сумма байтов от C до конца данных по модулю 256: ";
    out += std::string_view(pair, HexPairAt(pair, sum));
    out += ", сходится";
}

void AccessNumberText(std::string& out, std::uint8_t accessNumber) {
    out += "номер доступа ";
    AppendDecimal(out, accessNumber);
    out += ": счётчик ответов прибора";
}

// The text that `build` writes for the byte. The texts of all 256 bytes are
// written when the first is asked for, and kept while the program runs.
template <auto build> std::string_view ByteText(std::uint8_t byte) {
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> written;
        for (unsigned b = 0; b < written.size(); ++b) build(written[b], static_cast<std::uint8_t>(b));
        return written;
    }();
    return texts[byte];
}

// Pieces of a meaning written at a cursor into room of their own; each
// returns the end of what it wrote. Inlined with a literal, a copy of words
// is a few moves, where a std::string's append is a call and a check.
char* Put(char* at, std::string_view words) { return std::copy(words.begin(), words.end(), at); }
// At most 10 digits; a number below 1000, as most are, without the general conversion.
char* PutNumber(char* at, unsigned n) { return n < 1000 ? SmallWholeDigits(at, n) : std::to_chars(at, at + 10, n).ptr; }

// Appends what was written into text up to end, in the (pointer, count) form:
// the (first, last) form goes std::string's general way of replacing.
void AppendWritten(std::string& out, const char* text, const char* end) {
    out.append(text, static_cast<std::size_t>(end - text));
}

char* PutBitRange(char* at, unsigned first, unsigned last) {
    if (first == last) return PutNumber(Put(at, "бит "), first);
    at = PutNumber(Put(at, "биты "), first);
    return PutNumber(Put(at, "–"), last);
}

} // namespace

void NumberText(std::string& out, std::size_t n) { AppendDecimal(out, n); }

void ByteCountText(std::string& out, std::size_t count) { AppendByteCount(out, count); }

std::string_view ControlFieldMeaning(std::uint8_t c) { return ByteText<FirstFitText<ControlField>>(c); }

std::string_view LengthMeaning(std::uint8_t l) { return ByteText<LengthText>(l); }

std::string_view LengthAgainMeaning(std::uint8_t l) { return ByteText<LengthAgainText>(l); }

std::string_view AddressMeaning(std::uint8_t a) { return ByteText<FirstFitText<Address>>(a); }

std::string_view ControlInformationMeaning(std::uint8_t ci) { return ByteText<FirstFitText<ControlInformation>>(ci); }

std::string_view ChecksumMeaning(std::uint8_t sum) { return ByteText<ChecksumText>(sum); }

void IdentificationMeaning(std::string& out, std::span<const std::uint8_t> idNumber) {
    out += "идентификационный номер ";
    bool decimal = true;
    for (std::size_t k = idNumber.size(); k-- > 0;) {
        AppendHex(out, idNumber[k]);
        decimal = decimal && (idNumber[k] >> 4) <= 9 && (idNumber[k] & 0x0F) <= 9;
    }
    out += " (8 цифр BCD, младшая пара первой)";
    if (!decimal) out += "; не все цифры десятичные: такие пары SecondaryID считает нулём";
}

std::string ManufacturerLetters(std::uint8_t low, std::uint8_t high) {
    const unsigned code = static_cast<unsigned>(high) << 8 | low;
    std::string letters;
    for (int shift : {10, 5, 0}) letters += static_cast<char>(64 + ((code >> shift) & 0x1F));
    return letters;
}

void ManufacturerMeaning(std::string& out, std::span<const std::uint8_t> manufacturer) {
    char text[128];
    char* at = Put(text, "производитель «");
    at = std::copy_n(ManufacturerLetters(manufacturer[0], manufacturer[1]).data(), 3, at);
    AppendWritten(out, text, Put(at, "» (три буквы по 5 бит, младший байт первым)"));
}

std::string_view VersionMeaning(std::uint8_t version) { return ByteText<VersionText>(version); }

void MediumMeaning(std::string& out, std::uint8_t medium) {
    char text[32];
    AppendWritten(out, text, Put(HexPairAt(Put(text, "среда "), medium), ": "));
    out += MediumName(medium);
}

std::string_view AccessNumberMeaning(std::uint8_t accessNumber) { return ByteText<AccessNumberText>(accessNumber); }

std::string_view StatusMeaning(std::uint8_t status) { return ByteText<EveryFitText<Status>>(status); }

void SignatureMeaning(std::string& out, std::span<const std::uint8_t> signature) {
    if (signature[0] == 0 && signature[1] == 0) {
        out += "подписи нет: данные не зашифрованы";
        return;
    }
    out += "подпись (режим шифрования) ";
    out += HexBytes(signature);
    out += ": данные не расшифровываются";
}

std::string_view DifMeaning(std::uint8_t dif) { return ByteText<DifText>(dif); }

void DifeMeaning(std::string& out, std::uint8_t dife, std::size_t index) {
    // Six numbers of up to 10 digits and the words between them.
    char text[320];
    const auto k = static_cast<unsigned>(index);
    char* at = PutBitRange(Put(text, "номер хранения, "), 1 + 4 * k, 4 + 4 * k);
    at = PutNumber(Put(at, ": "), DifeLayout.Value('S', dife));
    at = PutBitRange(Put(at, "; тариф, "), 2 * k, 2 * k + 1);
    at = PutNumber(Put(at, ": "), DifeLayout.Value('T', dife));
    at = PutBitRange(Put(at, "; подустройство, "), k, k);
    at = PutNumber(Put(at, ": "), DifeLayout.Value('U', dife));
    if (dife & ExtensionBit) at = Put(at, "; далее ещё DIFE");
    AppendWritten(out, text, at);
}

std::string_view VifMeaning(std::uint8_t vif) { return ByteText<VifText>(vif); }

std::string_view VifeMeaning(std::uint8_t vif, std::span<const std::uint8_t> earlierVifes, std::uint8_t vife) {
    const bool extended = vif == AlternateExtensionVif || vif == MainExtensionVif;
    bool manufacturers = ManufacturerVif.Fits(vif);
    for (std::size_t k = extended ? 1 : 0; k < earlierVifes.size(); ++k)
        manufacturers = manufacturers || ManufacturerVif.Fits(earlierVifes[k]);

    if (manufacturers) return ManufacturersVife[vife & ExtensionBit ? 1 : 0];
    if (earlierVifes.empty() && vif == MainExtensionVif) return ByteText<VifeText<VifeAfterFD>>(vife);
    if (earlierVifes.empty() && vif == AlternateExtensionVif) return ByteText<VifeText<VifeAfterFB>>(vife);
    return ByteText<CombinableVifeText>(vife);
}

void VariableLengthMeaning(std::string& out, std::uint8_t lvar) {
    const VariableCoding coding = VariableLengthInfo(lvar);
    if (coding.form == VariableForm::Reserved) {
        out += "длина данных: размер не известен, разбор записей здесь остановлен";
    } else {
        out += "длина данных: декодер читает ";
        AppendByteCount(out, coding.length);
    }
    out += "; по стандарту — ";
    out += ByteText<FirstFitText<LengthByte>>(lvar);
}

void DataMeaning(std::string& out, const Block& record) {
    switch (record.VType) {
    case ValueTypes::vtStr: {
        const auto* text = std::get_if<ByteString>(&record.varValue);
        out += "текст «";
        if (text) out += QuotedBytes(text->bytes);
        out += "»";
        return;
    }
    case ValueTypes::vtDate:
    case ValueTypes::vtDateTime: {
        const auto* moment = std::get_if<TDateTime>(&record.varValue);
        if (record.Valid != 1 || !moment) {
            out += "недействительная дата (not valid)";
            return;
        }
        const bool withTime = record.VType == ValueTypes::vtDateTime;
        out += withTime ? "дата и время " : "дата ";
        CalendarText(out, *moment, withTime);
        if (withTime && record.SummerTime) out += ", летнее время";
        return;
    }
    default: break;
    }
    // The numbers, the unit and the words around them are written into room
    // of their own and appended at once. A unit longer than its room (a text
    // of the frame's or a description hook's) is appended apart, and what
    // follows it starts the room afresh.
    constexpr std::size_t UnitRoom = 64;
    const double raw = ValueAsDouble(record.varValue);
    const std::string_view unit = record.DV.asUnit;
    char text[3 * GeneralDecimalRoom + 32 + UnitRoom]; // three numbers, the unit and the words
    char* at = Put(text, "значение ");
    at = GeneralDecimal(at, raw * record.DV.Mult);
    if (!unit.empty()) {
        *at++ = ' ';
        if (unit.size() <= UnitRoom) {
            at = Put(at, unit);
        } else {
            AppendWritten(out, text, at);
            out.append(unit.data(), unit.size());
            at = text;
        }
    }
    if (record.DV.Mult != 1) {
        at = Put(at, " (");
        at = GeneralDecimal(at, raw);
        at = Put(at, " × ");
        at = GeneralDecimal(at, record.DV.Mult);
        *at++ = ')';
    }
    AppendWritten(out, text, at);
}

void MdhMeaning(std::string& out, std::uint8_t mdh) {
    if (ManufacturerDataFollows.Fits(mdh)) {
        out += ByteText<FirstFitText<SpecialFunction>>(mdh);
        out += "; за ним данных нет";
        return;
    }
    out += "байт после последней записи: запись не бывает короче двух байт, он не разобран";
}

} // namespace mbus
