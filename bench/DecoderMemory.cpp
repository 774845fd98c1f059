// The memory a decoder holds, for instructions.sh: a record's size, and a
// decoder holding the sample answer (the decoder itself and what it keeps on
// the heap). Prints both; exits 2 when one is over its budget.

#include "SampleAnswer.h"

#include <zorvik/MBus.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Bytes handed out by operator new and not yet given back. Each block
// carries its size in front of it, so that delete knows what it gives back.
std::size_t live = 0;
constexpr std::size_t Front = alignof(std::max_align_t);

// The one-byte fields lie together; four byte lists and four texts of 16
// bytes each, the tagged value (40) and the places (28) are most of it.
constexpr std::size_t MostRecordBytes = 256;
constexpr std::size_t MostDecoderBytes = 16 * 1024;

} // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + Front));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    live += size;
    return block + Front;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - Front;
    live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

int main() {
    const std::size_t before = live;
    auto* decoder = new mbus::TMbusHelper;
    decoder->AnswerFromSlave(SampleAnswer);
    const std::size_t held = live - before;
    delete decoder;
    std::printf("a record: %zu bytes (budget %zu)\n", sizeof(mbus::Block), MostRecordBytes);
    std::printf("a decoder holding the sample answer: %zu bytes (budget %zu)\n", held, MostDecoderBytes);
    return sizeof(mbus::Block) <= MostRecordBytes && held <= MostDecoderBytes ? 0 : 2;
}
