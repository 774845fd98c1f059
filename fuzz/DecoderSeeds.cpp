// Writes the decoder fuzzer's seed corpus, or checks that the committed one
// is what this program writes:
//   decoder_seeds write <folder>
//   decoder_seeds check <folder>
// Each seed is one long frame that walks a different road through the decoder,
// taken from the M-Bus standard (EN 13757-2 framing, EN 13757-3 records).

#include "FrameBuilder.h"
#include "SampleAnswer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

using Seeds = std::map<std::string, Bytes>;

std::string HexName(const char* prefix, unsigned value) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%02X", prefix, value);
    return name;
}

Bytes Join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A record of the data field's length (EN 13757-3 data field coding), with
// data bytes that also read as BCD.
Bytes RecordOfDataField(std::uint8_t dif, std::uint8_t vif) {
    static constexpr int Length[16] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, -1, 6, 0};
    Bytes record = {dif, vif};
    const int length = Length[dif & 0x0F];
    if (length < 0) return Join(record, {0x03, '1', '2', '5'});
    for (int k = 0; k < length; ++k) record.push_back(static_cast<std::uint8_t>(0x12 + 0x22 * k));
    return record;
}

void AddDataFields(Seeds& seeds) {
    for (std::uint8_t field = 0; field < 16; ++field) {
        // 0x8 and 0xF stop the scan: something follows them to show that it is left unread.
        Bytes records = RecordOfDataField(field, 0x13);
        if (field == 0x8 || field == 0xF) records = Join(records, {0x01, 0x13, 0x05});
        seeds[HexName("data-field-", field)] = LongFrameWith(records);
    }
    for (std::uint8_t dif : Bytes{0x14, 0x24, 0x34, 0x44, 0x1F, 0x2F, 0x7F})
        seeds[HexName("dif-", dif)] = LongFrameWith(Join(RecordOfDataField(dif, 0x13), {0x01, 0x13, 0x05}));
}

// The rows of the VIF table as fixed bits and the number of trailing n bits;
// each row is seeded with its lowest and its highest n.
struct Row {
    std::uint8_t fixed;
    int variableBits;
};
constexpr Row PrimaryVifRows[] = {
    {0x00, 3}, {0x08, 3}, {0x10, 3}, {0x18, 3}, {0x20, 2}, {0x24, 2}, {0x28, 3}, {0x30, 3}, {0x38, 3},
    {0x40, 3}, {0x48, 3}, {0x50, 3}, {0x58, 2}, {0x5C, 2}, {0x60, 2}, {0x64, 2}, {0x68, 2}, {0x6C, 1},
    {0x6E, 0}, {0x6F, 0}, {0x70, 2}, {0x74, 2}, {0x78, 0}, {0x79, 0}, {0x7A, 0},
    {0x7B, 0}, {0x7D, 0}, {0x7E, 0}, {0x7F, 0}, // no row: the description stays empty
};
constexpr Row VifeAfterFBRows[] = {{0x00, 1}, {0x08, 1}, {0x10, 1}, {0x18, 1}, {0x28, 1}, {0x30, 1}, {0x0C, 0}};
constexpr Row VifeAfterFDRows[] = {{0x17, 0}, {0x0E, 0}, {0x0F, 0}, {0x0D, 0}, {0x0C, 0}, {0x3A, 0}};

template <class Each> void ForBothEnds(const Row& row, Each each) {
    each(row.fixed);
    if (row.variableBits > 0) each(static_cast<std::uint8_t>(row.fixed | ((1 << row.variableBits) - 1)));
}

void AddDescriptionRows(Seeds& seeds) {
    for (const Row& row : PrimaryVifRows)
        ForBothEnds(row, [&](std::uint8_t vif) {
            seeds[HexName("vif-", vif)] = LongFrameWith({0x04, vif, 0x39, 0x30, 0x00, 0x00});
        });
    for (const Row& row : VifeAfterFBRows)
        ForBothEnds(row, [&](std::uint8_t vife) {
            seeds[HexName("vife-after-fb-", vife)] = LongFrameWith({0x04, 0xFB, vife, 0x39, 0x30, 0x00, 0x00});
        });
    for (const Row& row : VifeAfterFDRows)
        ForBothEnds(row, [&](std::uint8_t vife) {
            seeds[HexName("vife-after-fd-", vife)] = LongFrameWith({0x03, 0xFD, vife, 0x01, 0x41, 0x00});
        });
    // A primary VIF followed by the pulse-multiplier VIFE "E010 100n".
    seeds["vife-pulse-multiplier"] = LongFrameWith({0x04, 0x93, 0x28, 0x39, 0x30, 0x00, 0x00});
    seeds["vife-after-fb-pulse"] = LongFrameWith({0x04, 0xFB, 0xA8, 0x29, 0x39, 0x30, 0x00, 0x00});
}

// Types G (VIF 0x6C) and F (VIF 0x6D) of EN 13757-3 Annex A.
void AddDates(Seeds& seeds) {
    const std::pair<const char*, Bytes> dates[] = {
        {"date-g-29-11-2019", {0x02, 0x6C, 0x7D, 0x2B}},
        {"date-g-day-0", {0x02, 0x6C, 0x00, 0x00}},
        {"date-g-31-02-2019", {0x02, 0x6C, 0x7F, 0x22}},
        {"date-g-29-02-2020", {0x02, 0x6C, 0x9D, 0x22}},
        {"date-g-month-13", {0x02, 0x6C, 0x7D, 0x2D}},
        {"date-g-as-bcd", {0x0A, 0x6C, 0x29, 0x11}},
        {"date-g-as-text", {0x0D, 0x6C, 0x04, '1', '2', '3', '4'}},
        {"date-g-as-bad-text", {0x0D, 0x6C, 0x02, 'a', 'b'}},
        {"date-g-as-real", {0x05, 0x6C, 0x00, 0x00, 0xAC, 0x41}},
        {"date-f-29-11-2019-14-30", {0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B}},
        {"date-f-summer-time", {0x04, 0x6D, 0x1E, 0x8E, 0x7D, 0x2B}},
        {"date-f-invalid-flag", {0x04, 0x6D, 0x9E, 0x0E, 0x7D, 0x2B}},
        {"date-f-bit-6", {0x04, 0x6D, 0x5E, 0x0E, 0x7D, 0x2B}},
        {"date-f-month-13", {0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2D}},
        {"date-f-hour-24", {0x04, 0x6D, 0x1E, 0x18, 0x7D, 0x2B}},
        {"date-f-minute-60", {0x04, 0x6D, 0x3C, 0x0E, 0x7D, 0x2B}},
        {"date-f-century-2", {0x04, 0x6D, 0x1E, 0x4E, 0x7D, 0x2B}},
        {"date-f-century-3", {0x04, 0x6D, 0x1E, 0x6E, 0x7D, 0x2B}},
        {"date-f-as-real-infinity", {0x05, 0x6D, 0x00, 0x00, 0x80, 0x7F}},
        {"date-f-as-64-bit", {0x07, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B, 0x01, 0x00, 0x00, 0x80}},
    };
    for (const auto& [name, record] : dates) seeds[name] = LongFrameWith(record);
}

// VIF 0x7C / 0xFC: a count byte and that many characters come before any VIFE.
void AddPlainTextUnits(Seeds& seeds) {
    Bytes longText = {0x01, 0x7C, 40};
    for (int k = 0; k < 40; ++k) longText.push_back(static_cast<std::uint8_t>(0xD0 + k));
    longText.push_back(0x05);
    const std::pair<const char*, Bytes> units[] = {
        {"plain-text-unit", {0x01, 0x7C, 0x03, 'a', 'b', 'c', 0x05}},
        {"plain-text-unit-with-vife", {0x01, 0xFC, 0x03, 'a', 'b', 0xE9, 0x74, 0x05}},
        {"plain-text-unit-empty", {0x01, 0x7C, 0x00, 0x05}},
        {"plain-text-unit-control-bytes", {0x02, 0x7C, 0x02, 0x00, 0x0A, 0x05, 0x00}},
        {"plain-text-unit-long", longText},
        {"plain-text-unit-past-the-data", {0x01, 0x7C, 0xFF, 'a', 'b'}},
    };
    for (const auto& [name, record] : units) seeds[name] = LongFrameWith(record);
}

void AddExtensionChains(Seeds& seeds) {
    Bytes difes = {0x84};
    for (int k = 0; k < 10; ++k) difes.push_back(static_cast<std::uint8_t>(0x80 | (k * 0x13 & 0x7F)));
    difes.push_back(0x7F);
    Bytes vifes = {0x93};
    for (int k = 0; k < 10; ++k) vifes.push_back(static_cast<std::uint8_t>(0x80 | k));
    vifes.push_back(0x28);
    const Bytes data = {0x39, 0x30, 0x00, 0x00};
    seeds["chain-10-difes"] = LongFrameWith(Join(Join(difes, {0x13}), data));
    seeds["chain-10-vifes"] = LongFrameWith(Join(Join({0x04}, vifes), data));
    seeds["chain-both"] = LongFrameWith(Join(Join(difes, vifes), data));
    seeds["chain-dife-never-ends"] = LongFrameWith({0x84, 0x80, 0x80, 0x80, 0x80});
    seeds["chain-vife-never-ends"] = LongFrameWith({0x04, 0x93, 0x80, 0x80, 0x80});
}

// One record with every part (DIF, DIFE, plain-text VIF with VIFE, length
// byte, data) and a record behind it, cut after each of its bytes.
void AddCutRecords(Seeds& seeds) {
    const Bytes records = {0xCD, 0xC1, 0x12, 0xFC, 0x02, 'k', 'W', 0xA8, 0x01, 0x03, '1', '2', '3', 0x01, 0x13, 0x05};
    for (std::size_t cut = 0; cut <= records.size(); ++cut)
        seeds[HexName("cut-after-", static_cast<unsigned>(cut))] =
            LongFrameWith(Bytes(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(cut)));
    seeds["mdh-after-a-record"] = LongFrameWith({0x01, 0x13, 0x05, 0x1F});
    seeds["mdh-alone"] = LongFrameWith({0x0F});
}

// Every length L with right framing and checksum. From L = 15 on the user
// data is the sample's header and then its records, cut or repeated to fit;
// below, the frame is too short for the fixed header.
void AddLengths(Seeds& seeds) {
    const Bytes sampleRecords(SampleAnswer.begin() + 19, SampleAnswer.end() - 2);
    for (unsigned L = 0; L <= 255; ++L) {
        Bytes body = {0x08, 0xFD, 0x72};
        body = Join(body, SampleHeader);
        for (std::size_t k = 0; body.size() < L; ++k) body.push_back(sampleRecords[k % sampleRecords.size()]);
        body.resize(L);
        Bytes frame = {0x68, static_cast<std::uint8_t>(L), static_cast<std::uint8_t>(L), 0x68};
        frame = Join(frame, body);
        std::uint8_t sum = 0;
        for (std::uint8_t b : body) sum = static_cast<std::uint8_t>(sum + b);
        frame.push_back(sum);
        frame.push_back(0x16);
        char name[32];
        std::snprintf(name, sizeof name, "length-%03u", L);
        seeds[name] = frame;
    }
}

Seeds AllSeeds() {
    Seeds seeds;
    seeds["sample-answer"] = Bytes(SampleAnswer.begin(), SampleAnswer.end());
    AddDataFields(seeds);
    AddDescriptionRows(seeds);
    AddDates(seeds);
    AddPlainTextUnits(seeds);
    AddExtensionChains(seeds);
    AddCutRecords(seeds);
    AddLengths(seeds);
    return seeds;
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string chars{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return Bytes(chars.begin(), chars.end());
}

int Write(const Seeds& seeds, const fs::path& folder) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && !seeds.contains(entry.path().filename().string())) fs::remove(entry.path());
    for (const auto& [name, frame] : seeds) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
        if (!file) {
            std::cerr << "cannot write " << (folder / name) << '\n';
            return 1;
        }
    }
    std::cout << "wrote " << seeds.size() << " seeds to " << folder << '\n';
    return 0;
}

int Check(const Seeds& seeds, const fs::path& folder) {
    int faults = 0;
    std::size_t known = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const auto seed = seeds.find(name);
        if (seed == seeds.end()) {
            std::cerr << "not a seed: " << name << '\n';
            ++faults;
            continue;
        }
        ++known;
        if (ReadFile(entry.path()) != seed->second) {
            std::cerr << "out of date: " << name << '\n';
            ++faults;
        }
    }
    if (known < seeds.size()) {
        std::cerr << seeds.size() - known << " seeds missing from " << folder << '\n';
        ++faults;
    }
    if (faults != 0) std::cerr << "run `make fuzz-seeds` to write the corpus again\n";
    return faults == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::cerr << "usage: decoder_seeds write|check <folder>\n";
        return 2;
    }
    const Seeds seeds = AllSeeds();
    return mode == "write" ? Write(seeds, argv[2]) : Check(seeds, argv[2]);
}
