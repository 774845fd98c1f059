#include <zorvik/DecimalText.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace mbus {
namespace {

// The whole number nearest to x, halves to even as std::nearbyint rounds
// them, for |x| below 2^52: at 2^52 and above a double has no bits below the
// point, so adding 2^52 rounds x and taking it away again is exact. Unlike
// std::nearbyint, this is not a call into the maths library.
double NearestWhole(double x) {
    constexpr double TwoTo52 = 4503599627370496.0;
    return x >= 0 ? (x + TwoTo52) - TwoTo52 : (x - TwoTo52) + TwoTo52;
}

constexpr int MostPlaces = 9;
constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t WholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                              1000000000};
// Below 10^15 a double holds every integer, and value·10^k within a few of its
// last bits of an integer m is m itself (NearestWhole needs below 2^52).
constexpr double WholeLimit = 1e15;

// The digits of n, two at a time from a table: "00" to "99".
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// The last `width` digits of n, leading zeros included, ending at `end`.
void DigitsBefore(char* end, std::uint64_t n, int width) {
    for (; width >= 2; width -= 2, n /= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[2 * (n % 100)], 2);
    }
    if (width == 1) end[-1] = static_cast<char>('0' + n % 10);
}

// How many digits n has, from how many bits it has: n of b bits has about
// b·log10(2) ≈ b·1233/4096 digits, one more when it reaches the next power of ten.
int DigitCount(std::uint64_t n) {
    static constexpr auto Powers = [] {
        std::array<std::uint64_t, 20> powers{1};
        for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
        return powers;
    }();
    const auto guess = static_cast<std::size_t>(std::bit_width(n)) * 1233 >> 12;
    return static_cast<int>(guess) + (n >= Powers[guess]);
}

} // namespace

char* WholeDigits(char* at, std::uint64_t n) {
    if (n < 1000) return SmallWholeDigits(at, static_cast<unsigned>(n));
    const int count = DigitCount(n);
    DigitsBefore(at + count, n, count);
    return at + count;
}

namespace {

// m / 10^places at `at`: the whole part, the point and exactly `places`
// digits (0.001 is m = 1 with three places).
char* PlacedDigits(char* at, std::uint64_t m, int places) {
    at = WholeDigits(at, m / WholePowersOfTen[places]);
    *at++ = '.';
    DigitsBefore(at + places, m % WholePowersOfTen[places], places);
    return at + places;
}

// The fewest places, at most MostPlaces, at which size = m / 10^places for a
// whole m, and that m; the places are tried from the fewest on, so the first
// m that fits is the smallest. A whole number needs no division. -1 when
// there is none.
int FewestPlaces(double size, std::uint64_t& m) {
    if (const auto whole = static_cast<std::int64_t>(size); static_cast<double>(whole) == size) {
        m = static_cast<std::uint64_t>(whole);
        return 0;
    }
    for (int places = 1; places <= MostPlaces; ++places) {
        const double scaled = size * PowersOfTen[places];
        if (scaled >= WholeLimit) return -1;
        const double nearest = NearestWhole(scaled);
        if (nearest / PowersOfTen[places] == size) {
            m = static_cast<std::uint64_t>(nearest);
            return places;
        }
    }
    return -1;
}

} // namespace

// Writing the digits of m is much cheaper than either general conversion.
char* ShortDecimalOfAnySize(char* at, double value) {
    const double size = std::fabs(value);
    if (!(size < WholeLimit)) return nullptr; // NaN and the infinities too
    std::uint64_t m = 0;
    const int places = FewestPlaces(size, m);
    if (places < 0) return nullptr;
    if (value < 0) *at++ = '-'; // not for -0, written "0" as m = 0 is
    return places == 0 ? WholeDigits(at, m) : PlacedDigits(at, m, places);
}

// Between 10^-4 and 10^14 the general format is fixed-point, and the digits
// of a short decimal, at most 15 of them, are its 15-digit rounding with the
// trailing zeros dropped, just as the general format drops them. Negative
// zero is "-0" there, and goes the general way.
char* GeneralDecimal(char* at, double value) {
    const double size = std::fabs(value);
    if ((size >= 1e-4 && size < 1e14) || (value == 0 && !std::signbit(value)))
        if (char* end = ShortDecimal(at, value)) return end;
    return std::to_chars(at, at + GeneralDecimalRoom, value, std::chars_format::general, 15).ptr;
}

void GeneralDecimal(std::string& out, double value) {
    char text[GeneralDecimalRoom];
    out.append(text, static_cast<std::size_t>(GeneralDecimal(text, value) - text));
}

} // namespace mbus
