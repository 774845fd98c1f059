/*
 * Completes one telegram with its checksum, has the library decode it and prints the record count,
 * description and scaled value. The exit code is 0 only when exactly one record comes out.
 */
#include <zorvik/MBus.h>

#include <cstdio>

int main() {
    // A frame with one record: 16-bit flow temperature 21.49 °C.
    const unsigned char frame[] = {0x68, 0x13, 0x13, 0x68, 0x08, 0x01, 0x72, 0x17, 0x43, 0x26, 0x09, 0xD4, 0x4E,
                                   0x01, 0x04, 0x04, 0x00, 0x00, 0x00, 0x02, 0x59, 0x65, 0x08, 0x00, 0x16};
    unsigned char sum = 0;
    // Length byte 0x13 means 19 bytes, indexes 4 to 22. Their sum goes to index 23, just before
    // the stop byte.
    for (int k = 4; k < 23; ++k) sum = static_cast<unsigned char>(sum + frame[k]);
    unsigned char checked[sizeof frame];
    for (unsigned k = 0; k < sizeof frame; ++k) checked[k] = frame[k];
    checked[23] = sum;

    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(checked, sizeof checked);
    const mbus::Block record = decoder.Item(0);
    std::printf("%d %s %g\n", decoder.Count(), record.DV.Description.c_str(),
                mbus::ValueAsDouble(record.varValue) * record.DV.Mult);
    return decoder.Count() == 1 ? 0 : 1;
}
