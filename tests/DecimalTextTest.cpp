// Numbers as text: the short-decimal path writes exactly what the general
// conversion writes, wherever it is taken.

#include <zorvik/DecimalText.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string General15(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr};
}

std::vector<double> Values() {
    std::vector<double> values = {0.0, -0.0, 1e-4, 9.9999e-5, 1e-5, 0.00012, 1e14, 1e14 - 1, 99999999999999.9,
                                  1e15, 123456789012345, 12345678901234.5, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e300,
                                  -1e-300, 5e-324, std::numeric_limits<double>::max(), 277.7777777778,
                                  std::nan(""), std::numeric_limits<double>::infinity()};
    // Meter readings: integers and decimals of every scale, both signs.
    for (long long m : {1LL, 7LL, 10LL, 99LL, 2149LL, 16641LL, 100000LL, 999999999LL, 4294967295LL, 999999999999999LL})
        for (int k = 0; k <= 12; ++k)
            for (double sign : {1.0, -1.0}) values.push_back(sign * static_cast<double>(m) / std::pow(10.0, k));
    // Multiples as the decoder forms them: a raw count times a unit's power of ten.
    for (int raw = 0; raw < 2000; raw += 37)
        for (double unit : {1e-3, 1e-2, 0.1, 1.0, 10.0, 1e-6, 1e-7, 1e-9}) values.push_back(raw * unit);
    return values;
}

TEST(DecimalText, GeneralDecimalWritesWhatTheGeneralConversionWrites) {
    for (const double value : Values()) {
        SCOPED_TRACE(General15(value));
        std::string text = "x";
        mbus::GeneralDecimal(text, value);
        EXPECT_EQ(text, "x" + General15(value));
    }
}

} // namespace
