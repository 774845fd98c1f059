// One decoder reused over many frames gives, for each, exactly what a fresh
// decoder gives; a frame it rejects leaves it as it was.

#include "FrameBuilder.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

using namespace mbus;

namespace {

// Each byte is widened to int so that it prints as a number, not a character. The closing bar
// keeps neighbouring lists apart: {1, 2} then {} gives "1 2 ||", while {1} then {2} gives "1 |2
// |".
void Put(std::ostream& out, const ByteList& bytes) {
    for (std::uint8_t b : bytes) out << int{b} << ' ';
    out << '|';
}

void Put(std::ostream& out, FrameSpan span) { out << span.offset << '+' << span.size << ' '; }

// An absent UnitCount or Length is written as 0xFFFF, so that it differs from one present at
// offset 0.
void Put(std::ostream& out, const BlockPlaces& places) {
    out << places.DIF << ' ';
    Put(out, places.DIFE);
    out << places.VIF << ' ' << places.UnitCount.value_or(0xFFFF) << ' ';
    Put(out, places.Unit);
    Put(out, places.VIFE);
    out << places.Length.value_or(0xFFFF) << ' ';
    Put(out, places.Data);
}

// Everything a decoder shows, doubles by their bits (a NaN equals itself).
std::string Snapshot(const TMbusHelper& decoder) {
    std::ostringstream out;
    // The struct goes into the text as raw bytes; the explicit size keeps zero bytes inside it
    // from ending the string early.
    const VDS_DATA data = decoder.VData();
    out << decoder.PrimaryID() << '|' << decoder.IDNumber() << '|' << decoder.DataInHex() << '|'
        << std::string(reinterpret_cast<const char*>(&data), sizeof data) << '|' << decoder.ScanBlocksError() << '|'
        << int{decoder.MDH()} << '|' << decoder.MDHOffset().value_or(0xFFFF) << '\n';
    for (const Block& b : decoder.Blocks()) {
        out << int{b.DIF} << '|';
        Put(out, b.DIFE);
        out << int{b.VIF} << '|' << b.VIFString << '|';
        Put(out, b.VIFStringBytes);
        Put(out, b.VIFE);
        Put(out, b.Value);
        // The index of the variant's alternative is written too: an int32_t 0 and a uint8_t 0
        // print the same digit but are different results.
        out << int(b.VType) << '|' << b.varValue.index() << '|'
            << std::visit([](const auto& v) {
                   // An alternative without a branch of its own must convert to long long; a new
                   // one that does not will fail to compile here.
                   std::ostringstream text;
                   if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ByteString>) text << v.bytes;
                   else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, TDateTime>)
                       text << std::bit_cast<std::uint64_t>(v.days);
                   else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
                       text << std::bit_cast<std::uint64_t>(v);
                   else text << static_cast<long long>(v);
                   return text.str();
               }, b.varValue)
            << '|' << int{b.Valid} << int{b.SummerTime} << '|' << b.DV.lCode << b.DV.Description << b.DV.asUnit
            << std::bit_cast<std::uint64_t>(b.DV.Mult) << '|' << int{b.DB.LSB} << int{b.DB.FunctionField}
            << b.DE.DeviceUnit << ',' << b.DE.Tariff << ',' << b.DE.StorageNumber << '|' << b.VORLA_DB_CODE
            << std::bit_cast<std::uint64_t>(b.VORLA_MULT) << b.VORLA_DESC << '|';
        Put(out, b.Places);
        out << '\n';
    }
    return out.str();
}

// What decoding a frame gives: the snapshot, or the error's message.
std::string Outcome(TMbusHelper& decoder, const std::vector<std::uint8_t>& frame) {
    try {
        decoder.AnswerFromSlave(frame);
    } catch (const EMbusError& e) {
        return std::string("error: ") + e.what();
    }
    return Snapshot(decoder);
}

// A file that cannot be opened gives an empty vector, which is then decoded like an empty frame.
std::vector<std::uint8_t> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(Reuse, OneDecoderOverTheCorpusGivesWhatFreshOnesGive) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZORVIK_DECODER_CORPUS)) files.push_back(entry.path());
    // Directory order is unspecified, and the reused decoder's state depends on the frames before,
    // so a failure repeats only if the order is fixed.
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    TMbusHelper reused;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::uint8_t> frame = Read(file);
        TMbusHelper fresh;
        const std::string expected = Outcome(fresh, frame);
        // Has to be taken before Outcome, which may change the decoder: it is the state a rejected
        // frame must leave behind.
        const std::string before = Snapshot(reused);
        const std::string got = Outcome(reused, frame);
        ASSERT_EQ(got, expected);
        // For a rejected frame Outcome gives the message alone, so the decoder's state needs a
        // comparison of its own.
        if (expected.starts_with("error: ")) {
            ASSERT_EQ(Snapshot(reused), before);
        }
    }
}

// The hook's state lives on the heap (a long string), so that running a
// destroyed hook shows under the sanitizers.
TEST(Reuse, AHookThatReplacesItselfRunsToTheEndOfItsFrame) {
    TMbusHelper decoder;
    const std::string first = "the first hook, long enough to live on the heap";
    decoder.SetLocalDescribeVIF([&decoder, first](Block& record) {
        decoder.SetLocalDescribeVIF([](Block& later) { later.VORLA_DESC = "the second hook"; });
        // This reads the running hook's own captured copy after the hook has been replaced, so the
        // decoder has to keep the old hook alive until the call returns.
        record.VORLA_DESC = first;
    });
    const Bytes twoRecords = LongFrameWith({0x01, 0x13, 0x05, 0x01, 0x13, 0x06});
    decoder.AnswerFromSlave(twoRecords);
    ASSERT_EQ(decoder.Count(), 2);
    EXPECT_EQ(decoder.Item(0).VORLA_DESC, first);
    // The replacement was set during the first record, yet the second still gets the first hook: a
    // frame is finished with the hook it began with.
    EXPECT_EQ(decoder.Item(1).VORLA_DESC, first);
    decoder.AnswerFromSlave(twoRecords);
    EXPECT_EQ(decoder.Item(0).VORLA_DESC, "the second hook");
}

TEST(Reuse, WhatTheHookThrowsPassesThroughAndLeavesTheDecoderAsItWas) {
    // Unrelated to EMbusError, to show that a foreign exception type comes out unconverted.
    struct HookFault {
        int code;
    };
    TMbusHelper decoder;
    decoder.AnswerFromSlave(LongFrameWith({0x01, 0x13, 0x05}));
    const std::string before = Snapshot(decoder);
    int calls = 0;
    decoder.SetLocalDescribeVIF([&calls](Block&) {
        // The fault comes at the second record, when the first has already been through the hook;
        // a half-built record list would show in the snapshot.
        if (++calls == 2) throw HookFault{42};
    });
    // The header differs as well as the records, so that header fields left over from the failed
    // frame cannot pass for the old ones.
    Bytes otherMeter = SampleHeader;
    otherMeter[0] = 0x99;
    try {
        decoder.AnswerFromSlave(LongFrameWith({0x02, 0x13, 0x07, 0x00, 0x02, 0x13, 0x08, 0x00}, otherMeter));
        ADD_FAILURE() << "the hook's exception was lost";
    } catch (const HookFault& fault) {
        EXPECT_EQ(fault.code, 42);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Snapshot(decoder), before);
}
