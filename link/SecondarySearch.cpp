/*
 * Walks a tree of selection masks depth first. Each mask is probed: silence ends its branch, a
 * lone acknowledgement leads to reading that meter, and a collision or a failed read splits the
 * mask into narrower ones that take the same path. The steps add to one shared result, handed back
 * when the walk ends. A read relies on the probe just before it having left the meter selected, so
 * no other selection may come between.
 */
#include "SecondarySearch.h"

#include "LinkError.h"

namespace meterlink {
namespace {

constexpr int AnyDigit = 0xF;
constexpr int Decimal = 10;
constexpr int FieldValues = 256; // of a one-byte medium or version
constexpr std::uint8_t OpenField = 0xFF;

class Walk {
public:
    Walk(MeterLink& link, const std::function<void(const FoundMeter&)>& found,
         const std::function<void(int, int)>& progress)
        : link_(link), found_(found), progress_(progress) {}

    // The recursion ends because each call from Narrow fixes one more field: at most eight digits,
    // the medium and the version, ten levels below the first mask.
    void From(const SecondaryAddress& mask) {
        const Presence presence = Select(mask);
        if (presence == Presence::Silent) return;
        if (presence == Presence::Acknowledged && ReadOne(mask)) return;
        Narrow(mask);
    }

    SearchResult result;

private:
    Presence Select(const SecondaryAddress& mask) {
        ++result.selections;
        const Presence presence = link_.Probe(mask);
        // Reported before an acknowledging meter is read, so the count of meters does not include
        // it yet.
        if (progress_) progress_(result.selections, static_cast<int>(result.meters.size()));
        return presence;
    }

    // One meter acknowledged: its telegram names it. An answer that does not
    // come whole may be two meters that answered E5 as one.
    bool ReadOne(const SecondaryAddress& mask) {
        QByteArray frame;
        try {
            frame = link_.ReadSelected(mask);
        } catch (const Cancelled&) {
            // A cancel ends the whole search instead of passing for a collision to narrow.
            throw;
        } catch (const AnswerError&) {
            return false;
        }
        // A telegram without the long header still came from the mask's one meter.
        const FoundMeter meter = MeterOf(frame).value_or(FoundMeter{DigitsOf(mask.id), {}, 0, 0, 0});
        result.meters.append(meter);
        if (found_) found_(meter);
        return true;
    }

    // The leftmost open digit, then the medium, then the version.
    void Narrow(const SecondaryAddress& mask) {
        for (int position = 0; position < SecondaryIdDigits; ++position) {
            if (DigitAt(mask.id, position) != AnyDigit) continue;
            // 0926FFFF is split at position 4 into 09260FFF to 09269FFF; open digits further right
            // are left to the recursion.
            for (int digit = 0; digit < Decimal; ++digit)
                From({WithDigit(mask.id, position, digit), mask.manufacturer, mask.version, mask.medium});
            return;
        }
        if (mask.medium == OpenField) {
            // Stops at 254: 255 is the open value itself and would probe the same mask again
            // without end.
            for (int medium = 0; medium < FieldValues - 1; ++medium)
                From({mask.id, mask.manufacturer, mask.version, static_cast<std::uint8_t>(medium)});
            return;
        }
        if (mask.version == OpenField) {
            for (int version = 0; version < FieldValues - 1; ++version)
                From({mask.id, mask.manufacturer, static_cast<std::uint8_t>(version), mask.medium});
            return;
        }
        // Also reached when a fully fixed mask was acknowledged but its telegram could not be
        // read.
        result.unresolved.append(QStringLiteral("%1, version %2, medium %3")
                                     .arg(DigitsOf(mask.id))
                                     .arg(mask.version)
                                     .arg(mask.medium, 2, 16, QLatin1Char('0')));
    }

    MeterLink& link_;
    const std::function<void(const FoundMeter&)>& found_;
    const std::function<void(int, int)>& progress_;
};

} // namespace

SearchResult SearchSecondary(MeterLink& link, const SecondaryId& mask,
                             const std::function<void(const FoundMeter&)>& found,
                             const std::function<void(int, int)>& progress) {
    Walk walk(link, found, progress);
    walk.From(SecondaryAddress{mask});
    return walk.result;
}

} // namespace meterlink
