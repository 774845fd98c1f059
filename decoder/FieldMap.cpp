#include "FieldMap.h"

#include "DataField.h"
#include "FrameCheck.h"
#include "HexText.h"
#include "Meanings.h"
#include "tables/RecordTables.h"
#include "tables/VifTables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mbus {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Kind = FrameFault::Kind;

// The frame's fields before the data records (EN 13757-2 frame, EN 13757-3 fixed header).
struct HeadField {
    std::size_t offset;
    std::size_t size;
    std::string_view name;
    std::string (*meaning)(Bytes field);
};

std::string StartMeaning(Bytes) { return "стартовый байт длинного кадра"; }

std::string LengthMeaning(Bytes field) {
    return "длина L = " + std::to_string(field[0]) + ": байт от поля C до конца данных; весь кадр — L + 6 = " +
           ByteCountText(field[0] + 6u);
}

constexpr std::array<HeadField, 14> Head = {{
    {0, 1, "Старт", StartMeaning},
    {1, 1, "L", LengthMeaning},
    {2, 1, "L (повтор)", [](Bytes f) { return "повтор длины L = " + std::to_string(f[0]); }},
    {3, 1, "Старт", StartMeaning},
    {4, 1, "C", [](Bytes f) { return ControlFieldMeaning(f[0]); }},
    {5, 1, "A", [](Bytes f) { return AddressMeaning(f[0]); }},
    {6, 1, "CI", [](Bytes f) { return ControlInformationMeaning(f[0]); }},
    {7, 4, "ID", IdentificationMeaning},
    {11, 2, "Производитель", ManufacturerMeaning},
    {13, 1, "Версия", [](Bytes f) { return VersionMeaning(f[0]); }},
    {14, 1, "Среда", [](Bytes f) { return MediumMeaning(f[0]); }},
    {15, 1, "Номер доступа", [](Bytes f) { return AccessNumberMeaning(f[0]); }},
    {16, 1, "Статус", [](Bytes f) { return StatusMeaning(f[0]); }},
    {17, 2, "Подпись", SignatureMeaning},
}};
static_assert(Head.back().offset + Head.back().size == FirstRecordOffset);

class FieldList {
public:
    explicit FieldList(Bytes bytes) : bytes_(bytes) {}

    Field& Add(std::size_t offset, std::size_t size, std::string name, std::string meaning, int record = -1) {
        return fields_.emplace_back(Field{offset, size, std::move(name), std::move(meaning), record, std::nullopt});
    }

    // The head fields that end at or before limit.
    void AddHead(std::size_t limit) {
        for (const HeadField& field : Head)
            if (field.offset + field.size <= limit)
                Add(field.offset, field.size, std::string(field.name), field.meaning(bytes_.subspan(field.offset, field.size)));
    }

    // The records' bytes as one field, when they are not read one by one.
    void AddRecordArea(std::size_t end, std::string meaning) {
        if (end > FirstRecordOffset) Add(FirstRecordOffset, end - FirstRecordOffset, "Записи данных", std::move(meaning));
    }

    std::size_t AddRecord(const Block& record, int index);
    void AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end);
    void AddFailure(const FrameFault& fault);

    std::vector<Field> Take() { return std::move(fields_); }

private:
    std::size_t AddOne(std::size_t offset, const std::string& name, std::string meaning, int record) {
        Add(offset, 1, name, std::move(meaning), record);
        return offset + 1;
    }

    Bytes bytes_;
    std::vector<Field> fields_;
};

// A record's parts where the scanner read them (EN 13757-3): DIF, DIFEs,
// VIF, plain-text unit, VIFEs, length byte of variable data, data. Returns
// where the record ends.
std::size_t FieldList::AddRecord(const Block& record, int index) {
    const BlockPlaces& at = record.Places;
    const std::string prefix = std::to_string(index + 1) + ": ";
    AddOne(at.DIF, prefix + "DIF", DifMeaning(record.DIF), index);
    for (std::size_t k = 0; k < record.DIFE.size(); ++k)
        AddOne(at.DIFE.offset + k, prefix + "DIFE " + std::to_string(k + 1), DifeMeaning(record.DIFE[k], k), index);
    AddOne(at.VIF, prefix + "VIF", VifMeaning(record.VIF), index);
    if (at.UnitCount)
        AddOne(*at.UnitCount, prefix + "длина единицы",
               "единица измерения задана текстом, символов: " + std::to_string(at.Unit.size), index);
    if (at.Unit.size > 0)
        Add(at.Unit.offset, at.Unit.size, prefix + "единица", "единица измерения: «" + record.VIFString + "»", index);
    for (std::size_t k = 0; k < record.VIFE.size(); ++k)
        AddOne(at.VIFE.offset + k, prefix + "VIFE " + std::to_string(k + 1),
               VifeMeaning(record.VIF, record.VIFE.span().first(k), record.VIFE[k]), index);
    if (at.Length) AddOne(*at.Length, prefix + "длина данных", VariableLengthMeaning(bytes_[*at.Length]), index);
    if (at.Data.size > 0) Add(at.Data.offset, at.Data.size, prefix + "данные", DataMeaning(record), index);
    return at.Record().end();
}

// What follows the last stored record up to the checksum: nothing, the MDH
// byte, or, when the scan stopped, the DIF it stopped at and the bytes after it.
void FieldList::AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end) {
    if (offset >= end) return;
    if (decoder.ScanBlocksError().empty()) {
        Add(offset, end - offset, "MDH", MdhMeaning(bytes_[offset]));
        return;
    }
    const std::uint8_t dif = bytes_[offset];
    const std::string stopped = "разбор записей остановлен: " + decoder.ScanBlocksError();
    if (DataFieldInfo(dif).lengthCode <= VariableLength) {
        Add(offset, end - offset, "Неполная запись", stopped);
        return;
    }
    offset = AddOne(offset, "DIF", DifMeaning(dif), -1);
    if (offset == end) return;
    if (tables::ManufacturerDataFollows.Fits(dif))
        Add(offset, end - offset, "Данные производителя", "данные производителя, " + ByteCountText(end - offset) +
                                                             ": их строение стандарт не задаёт");
    else Add(offset, end - offset, "Не разобрано", stopped);
}

std::string FoundText(const FrameFault& fault) {
    return fault.found < 0 ? "байта нет" : Hex(static_cast<std::uint8_t>(fault.found));
}

// The field the decoder rejected, with what it expected and what it found.
void FieldList::AddFailure(const FrameFault& fault) {
    const bool present = fault.found >= 0;
    Mismatch mismatch{Hex(static_cast<std::uint8_t>(fault.expected)), FoundText(fault)};
    std::string name;
    std::string meaning;
    switch (fault.kind) {
    case Kind::Start:
        name = "Старт";
        meaning = "стартовый байт длинного кадра";
        break;
    case Kind::Length:
        name = "L (повтор)";
        meaning = "повтор длины должен совпадать с байтом 1";
        break;
    case Kind::Stop:
        name = "Стоп";
        meaning = "стоп-байт на месте L + 5 = " + std::to_string(fault.offset);
        if (!present)
            meaning += "; по длине L = " + std::to_string(fault.offset - 5) + " кадр занимает " +
                       ByteCountText(fault.offset + 1) + ", а получено " + ByteCountText(bytes_.size());
        break;
    case Kind::ControlInformation:
        name = "CI";
        meaning = "Зорвик разбирает только CI 72 — " + ControlInformationMeaning(VariableDataStructure);
        if (bytes_[1] < 3) mismatch.found = "поля CI нет: при L < 3 на его месте контрольная сумма";
        else if (present) meaning += "; получен код: " + ControlInformationMeaning(static_cast<std::uint8_t>(fault.found));
        break;
    case Kind::TooShort:
        name = "L";
        meaning = "длина не вмещает C, A, CI и 12 байт заголовка";
        mismatch.expected = "не меньше " + mismatch.expected;
        break;
    case Kind::Checksum:
        name = "Контрольная сумма";
        meaning = "сумма байтов от C до конца данных по модулю 256";
        break;
    }
    meaning += ": ожидалось " + mismatch.expected + (present ? ", получено " : "; ") + mismatch.found;
    Add(fault.offset, present ? 1 : 0, std::move(name), std::move(meaning)).mismatch = std::move(mismatch);
}

FieldMap ExplainRejected(Bytes bytes, const FrameFault& fault) {
    FieldList fields(bytes);
    std::size_t limit = std::min(fault.offset, bytes.size());
    const bool lengthKnown = fault.kind != Kind::Start && fault.kind != Kind::Length;
    const std::size_t end = lengthKnown ? std::size_t{bytes[1]} + 4 : limit; // where the checksum stands
    fields.AddHead(std::min(limit, end));
    if (fault.kind == Kind::Stop || fault.kind == Kind::Checksum)
        fields.AddRecordArea(std::min(end, bytes.size()), "записи не разобраны: кадр отвергнут");
    fields.AddFailure(fault);
    return {fields.Take(), false};
}

} // namespace

FieldMap ExplainFrame(Bytes bytes, const TMbusHelper* accepted) {
    const std::optional<FrameFault> fault = FindFrameFault(bytes);
    if (fault) return ExplainRejected(bytes, *fault);

    FieldList fields(bytes);
    const std::size_t end = std::size_t{bytes[1]} + 4; // where the checksum stands
    fields.AddHead(end);
    if (accepted) {
        std::size_t offset = FirstRecordOffset;
        const std::span<const Block> records = accepted->Blocks();
        for (std::size_t k = 0; k < records.size(); ++k) offset = fields.AddRecord(records[k], static_cast<int>(k));
        fields.AddRest(*accepted, offset, end);
    } else {
        fields.AddRecordArea(end, "записи не разобраны: разбор прерван ошибкой");
    }
    fields.Add(end, 1, "Контрольная сумма",
               "сумма байтов от C до конца данных по модулю 256: " + Hex(bytes[end]) + ", сходится");
    fields.Add(end + 1, 1, "Стоп", "стоп-байт, конец кадра");
    if (bytes.size() > end + 2)
        fields.Add(end + 2, bytes.size() - end - 2, "После кадра",
                   ByteCountText(bytes.size() - end - 2) + " после стоп-байта: в кадр не входят, декодер их не читает");
    return {fields.Take(), accepted != nullptr};
}

std::string FieldHex(Bytes bytes, const Field& field) {
    if (field.offset >= bytes.size()) return {};
    return HexBytes(bytes.subspan(field.offset, std::min(field.size, bytes.size() - field.offset)));
}

} // namespace mbus
