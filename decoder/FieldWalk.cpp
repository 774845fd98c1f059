#include "FieldWalk.h"

#include "DataField.h"

#include <zorvik/Meanings.h>

#include <type_traits>

namespace mbus {
namespace {

// The frame's fields before the data records (EN 13757-2 frame, EN 13757-3 fixed header).
struct HeadField {
    std::size_t offset;
    std::size_t size;
    FieldName name;
    // The field's meaning: a finished text, or one written into `scratch`.
    std::string_view (*meaning)(std::string& scratch, Bytes field);
    bool ownWords; // false where the meaning quotes the frame: the manufacturer's letters
};

std::string_view StartMeaning(std::string&, Bytes) { return "стартовый байт длинного кадра"; }

// A meaning of the field's single byte: a finished text, or one appended to scratch.
template <auto meaning> std::string_view OfFirstByte(std::string& scratch, Bytes field) {
    if constexpr (std::is_invocable_v<decltype(meaning), std::uint8_t>) {
        return meaning(field[0]);
    } else {
        meaning(scratch, field[0]);
        return scratch;
    }
}

// A meaning of the field's bytes, appended to scratch.
template <auto meaning> std::string_view OfBytes(std::string& scratch, Bytes field) {
    meaning(scratch, field);
    return scratch;
}

constexpr std::array<HeadField, 14> Head = {{
    {0, 1, "Старт", StartMeaning, true},
    {1, 1, "L", OfFirstByte<LengthMeaning>, true},
    {2, 1, "L (повтор)", OfFirstByte<LengthAgainMeaning>, true},
    {3, 1, "Старт", StartMeaning, true},
    {4, 1, "C", OfFirstByte<ControlFieldMeaning>, true},
    {5, 1, "A", OfFirstByte<AddressMeaning>, true},
    {6, 1, "CI", OfFirstByte<ControlInformationMeaning>, true},
    {7, 4, "ID", OfBytes<IdentificationMeaning>, true},
    {11, 2, "Производитель", OfBytes<ManufacturerMeaning>, false},
    {13, 1, "Версия", OfFirstByte<VersionMeaning>, true},
    {14, 1, "Среда", OfFirstByte<MediumMeaning>, true},
    {15, 1, "Номер доступа", OfFirstByte<AccessNumberMeaning>, true},
    {16, 1, "Статус", OfFirstByte<StatusMeaning>, true},
    {17, 2, "Подпись", OfBytes<SignatureMeaning>, true},
}};
static_assert(Head.back().offset + Head.back().size == FirstRecordOffset);

} // namespace

// The head fields that end at or before limit.
void FieldWalk::AddHead(std::size_t limit) {
    for (const HeadField& field : Head) {
        if (field.offset + field.size > limit) continue;
        name_ = field.name;
        Hand(field.offset, field.size, -1, field.ownWords,
             field.meaning(meaning_, bytes_.subspan(field.offset, field.size)));
    }
}

// The idle fillers (DIF 2F) from offset on, before end, as one field; gives where they end.
std::size_t FieldWalk::AddFillers(std::size_t offset, std::size_t end) {
    std::size_t last = offset;
    while (last < end && bytes_[last] == IdleFiller) ++last;
    if (last == offset) return offset;
    name_ = "Заполнитель";
    ByteCountText(meaning_, last - offset);
    meaning_ += " 2F: заполнитель между записями, не интерпретируется; следующий байт — снова DIF";
    Hand(offset, last - offset, -1, true, meaning_);
    return last;
}

// A record's parts where the scanner read them (EN 13757-3): DIF, DIFEs,
// VIF, plain-text unit, VIFEs, length byte of variable data, data. Returns
// where the record ends.
std::size_t FieldWalk::AddRecord(const Block& record, int index) {
    const BlockPlaces& at = record.Places;
    partNames_.StartRecord(index);
    name_ = partNames_.Name<"DIF">();
    Hand(at.DIF, 1, index, true, DifMeaning(record.DIF));
    for (std::size_t k = 0; k < record.DIFE.size(); ++k) {
        name_ = partNames_.Name<"DIFE">(k + 1);
        DifeMeaning(meaning_, record.DIFE[k], k);
        Hand(at.DIFE.offset + k, 1, index, true, meaning_);
    }
    name_ = partNames_.Name<"VIF">();
    Hand(at.VIF, 1, index, true, VifMeaning(record.VIF));
    if (at.UnitCount) {
        name_ = partNames_.Name<"длина единицы">();
        meaning_ += "единица измерения задана текстом, символов: ";
        NumberText(meaning_, at.Unit.size);
        Hand(*at.UnitCount, 1, index, true, meaning_);
    }
    if (at.Unit.size > 0) {
        name_ = partNames_.Name<"единица">();
        meaning_ += "единица измерения: «";
        meaning_ += record.VIFString;
        meaning_ += "»";
        Hand(at.Unit.offset, at.Unit.size, index, false, meaning_);
    }
    for (std::size_t k = 0; k < record.VIFE.size(); ++k) {
        name_ = partNames_.Name<"VIFE">(k + 1);
        const std::string_view meaning = VifeMeaning(record.VIF, record.VIFE.span().first(k), record.VIFE[k]);
        Hand(at.VIFE.offset + k, 1, index, true, meaning);
    }
    if (at.Length) {
        name_ = partNames_.Name<"длина данных">();
        VariableLengthMeaning(meaning_, bytes_[*at.Length]);
        Hand(*at.Length, 1, index, true, meaning_);
    }
    if (at.Data.size > 0) {
        name_ = partNames_.Name<"данные">();
        DataMeaning(meaning_, record);
        // Text values are the frame's; a unit is the decoder's own unless a description hook set it.
        const bool ownWords = record.VType != ValueTypes::vtStr && record.DV.asUnit.IsLasting();
        Hand(at.Data.offset, at.Data.size, index, ownWords, meaning_);
    }
    return at.Record().end();
}

// The records from the first on, with the fillers before each; gives where the last ends.
std::size_t FieldWalk::AddRecords(std::span<const Block> records) {
    std::size_t offset = FirstRecordOffset;
    for (std::size_t k = 0; k < records.size(); ++k) {
        AddFillers(offset, records[k].Places.DIF);
        offset = AddRecord(records[k], static_cast<int>(k));
    }
    return offset;
}

// What follows the last stored record up to the checksum: nothing, the MDH
// byte, or, when the scan stopped, the DIF it stopped at and the bytes after it.
void FieldWalk::AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end) {
    const ScanStop stop = decoder.ScanStopped();
    offset = AddFillers(offset, stop.offset);
    if (offset >= end) return;
    if (stop.end == ScanEnd::Mdh) {
        name_ = "MDH";
        MdhMeaning(meaning_, bytes_[offset]);
        Hand(offset, end - offset, -1, true, meaning_);
        return;
    }
    const std::uint8_t dif = bytes_[offset];
    const auto stopped = [&] {
        meaning_ += "разбор записей остановлен: ";
        meaning_ += decoder.ScanBlocksError();
    };
    if (DataFieldInfo(dif).lengthCode <= VariableLength) {
        name_ = "Неполная запись";
        stopped();
        Hand(offset, end - offset, -1, false, meaning_);
        return;
    }
    name_ = "DIF";
    Hand(offset, 1, -1, true, DifMeaning(dif));
    if (++offset == end) return;
    if (stop.end == ScanEnd::ManufacturerData || stop.end == ScanEnd::MoreRecords) {
        name_ = "Данные производителя";
        meaning_ += "данные производителя, ";
        ByteCountText(meaning_, end - offset);
        meaning_ += ": их строение стандарт не задаёт";
        Hand(offset, end - offset, -1, true, meaning_);
    } else {
        name_ = "Не разобрано";
        stopped();
        Hand(offset, end - offset, -1, false, meaning_);
    }
}

// The checksum, the stop byte and whatever the bytes hold after the frame.
void FieldWalk::AddEnd(std::size_t end) {
    name_ = "Контрольная сумма";
    Hand(end, 1, -1, true, ChecksumMeaning(bytes_[end]));
    name_ = "Стоп";
    Hand(end + 1, 1, -1, true, "стоп-байт, конец кадра");
    if (bytes_.size() <= end + 2) return;
    name_ = "После кадра";
    ByteCountText(meaning_, bytes_.size() - end - 2);
    meaning_ += " после стоп-байта: в кадр не входят, декодер их не читает";
    Hand(end + 2, bytes_.size() - end - 2, -1, true, meaning_);
}

} // namespace mbus
