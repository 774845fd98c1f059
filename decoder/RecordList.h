#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace mbus {

// The memory of a decoder's record list. A frame holds at most MostRecords
// records (two bytes each at least, in at most 240 bytes after the fixed
// header), and every list reserves room for that many: one size fits every
// frame, so the memory of the list let go last is kept for the next one.
// Decoding frame after frame, with a new decoder for each, then allocates
// nothing. The kept memory is handed over atomically: decoders on several
// threads share it safely, and it lasts to the program's end.
template <class Record> class RecycledRecords {
public:
    using value_type = Record;
    static constexpr std::size_t MostRecords = 120;

    RecycledRecords() noexcept = default;
    template <class Other> RecycledRecords(const RecycledRecords<Other>&) noexcept {} // NOLINT: rebinding

    [[nodiscard]] Record* allocate(std::size_t n) {
        if (n == MostRecords)
            if (Record* kept = kept_.exchange(nullptr, std::memory_order_acquire)) return kept;
        return std::allocator<Record>{}.allocate(n);
    }
    void deallocate(Record* records, std::size_t n) noexcept {
        Record* none = nullptr;
        if (n == MostRecords && kept_.compare_exchange_strong(none, records, std::memory_order_release)) return;
        std::allocator<Record>{}.deallocate(records, n);
    }

    friend bool operator==(const RecycledRecords&, const RecycledRecords&) noexcept { return true; }

private:
    static inline std::atomic<Record*> kept_{nullptr};
};

template <class Record> using RecordList = std::vector<Record, RecycledRecords<Record>>;

} // namespace mbus
