/*
 * Splits a frame into named, explained fields, handed to a sink one by one or collected in a
 * FieldMap. The one-argument ExplainFrame decodes first and passes on its decoder, or null after
 * an EMbusError. WalkFields returns true only with a decoder; without one it looks for a framing
 * fault, then a failing record.
 */
#include <zorvik/FieldMap.h>

#include "FieldWalk.h"
#include "RecordFailure.h"

#include <zorvik/FrameCheck.h>
#include <zorvik/HexText.h>

#include <algorithm>
#include <optional>

namespace mbus {

bool WalkFields(Bytes bytes, const TMbusHelper* accepted, FieldSink each) {
    // A decoder that accepted the bytes has checked their framing already.
    if (!accepted) [[unlikely]]
        if (const std::optional<FrameFault> fault = FindFrameFault(bytes)) {
            WalkRejected(bytes, *fault, each);
            return false;
        }

    FieldWalk fields(bytes, each);
    // L counts the bytes between the four-byte start and the checksum: L = 31 gives offset 35.
    const std::size_t end = std::size_t{bytes[1]} + 4; // where the checksum stands
    fields.AddHead(end);
    if (!accepted) [[unlikely]] {
        // The decoder's own description of a record failed, or else a caller's hook did.
        if (const std::optional<RecordFailure> failure = FindRecordFailure(bytes.first(end))) {
            // The argument runs first, handing out the records before the failing one and giving
            // the offset where they end.
            fields.AddRecordFailure(*failure, fields.AddRecords(failure->before));
            return false;
        }
        fields.AddRecordArea(end, "записи не разобраны: разбор прерван ошибкой");
        fields.AddEnd(end);
        return false;
    }
    fields.AddRest(*accepted, fields.AddRecords(accepted->Blocks()), end);
    fields.AddEnd(end);
    return true;
}

FieldMap ExplainFrame(Bytes bytes, const TMbusHelper* accepted) {
    FieldMap map;
    map.accepted = WalkFields(bytes, accepted, [&](const FieldView& field) {
        // Name and meaning may lie in strings the walk reuses for its next field, so they are
        // copied here.
        map.fields.push_back(Field{field.offset, field.size, std::string(field.name), std::string(field.meaning),
                                   field.record,
                                   field.mismatch ? std::optional<Mismatch>(*field.mismatch) : std::nullopt});
    });
    return map;
}

FieldMap ExplainFrame(Bytes bytes) {
    TMbusHelper decoder;
    try {
        decoder.AnswerFromSlave(bytes);
    } catch (const EMbusError&) {
        return ExplainFrame(bytes, nullptr);
    }
    return ExplainFrame(bytes, &decoder);
}

std::string FieldHex(Bytes bytes, const Field& field) { return HexBytes(FieldBytes(bytes, field.offset, field.size)); }

} // namespace mbus
