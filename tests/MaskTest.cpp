/*
 * Runs MatchMask over tables of masks and bytes, checking both whether the byte fits and the
 * number its variable bits give. The first tests fix the rules of masks given as text, including
 * masks too long to accept; the last holds the compiled MaskText to the same answers, so the two
 * readings of a mask cannot drift apart.
 */
#include "Mask.h"
#include "MessageOf.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

using namespace mbus;

TEST(MatchMask, FitsAndExtractsVariableBits) {
    struct Case {
        const char* mask;
        std::uint8_t value;
        bool fits;
        std::int32_t result;
    };
    // E takes either bit, n collects variable bits, and 0, 1 and x check the bit: 0x29 is 0010
    // 1001, so E010 100n fits with n = 1. An empty mask fits zero alone.
    const Case cases[] = {
        {"E000 0nnn", 0x03, true, 3},   {"E000 0nnn", 0x83, true, 3},  {"E000 0nnn", 0x08, false, 0},
        {"E110 110n", 0x6D, true, 1},   {"E110 110n", 0x6C, true, 0},  {"E111 1100", 0x7C, true, 0},
        {"E111 1100", 0xFC, true, 0},   {"E001 0111", 0x17, true, 0},  {"E001 0111", 0x97, true, 0},
        {"E001 0111", 0x16, false, 0},  {"E001 0111", 0x57, false, 0}, {"0001 0111", 0x97, false, 0},
        {"E010 100n", 0x29, true, 1},   {"E010 100n", 0x2A, false, 0}, {"x001 0111", 0x17, true, 0},
        {"x001 0111", 0x97, false, 0},  {"", 0x00, true, 0},           {"", 0x01, false, 0},
        {"E000 0nnn", 0x0F, false, 7},  // the variable bits are returned even without a fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
        // A value no case expects, so a result left unwritten shows up.
        std::int32_t result = -5;
        EXPECT_EQ(MatchMask(c.mask, c.value, result), c.fits);
        EXPECT_EQ(result, c.result);
    }
}

TEST(MatchMask, EightOrMoreVariableBitsLeaveTheResultAndFitAnything) {
    std::int32_t result = 42;
    EXPECT_TRUE(MatchMask("nnnnnnnn", 0xA5, result));
    EXPECT_EQ(result, 42);
    // With ten n symbols the fixed ones before them no longer count, so even 0x00 fits.
    EXPECT_TRUE(MatchMask("E111 1111 nnnnnnnnnn", 0x00, result));
    EXPECT_EQ(result, 42);
}

TEST(MatchMask, MoreThanEightPositionalSymbolsAreRejected) {
    std::int32_t result = 0;
    // Eight symbols pass because the space is not counted; each mask below has nine.
    EXPECT_NO_THROW(MatchMask("E000 0000", 0, result));
    for (const char* mask : {"E0000 0000", "E111 1111 1", "000000000"}) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(MessageOf<EMbusError>([&] { MatchMask(mask, 0, result); }), "Неверно задана маска VIF");
    }
}

TEST(MatchMask, CompiledMaskAgreesWithTheTextForEveryByte) {
    constexpr MaskText compiled = "E101 10nn";
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        std::int32_t fromText = 0;
        const bool fits = MatchMask("E101 10nn", byte, fromText);
        EXPECT_EQ(fits, compiled.Fits(byte));
        if (fits) {
            EXPECT_EQ(fromText, static_cast<std::int32_t>(compiled.Value('n', byte)));
        }
    }
}
