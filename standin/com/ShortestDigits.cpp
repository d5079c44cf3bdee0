#include "com/ShortestDigits.h"

#include <array>
#include <bit>

// The method that std::to_chars uses for its shortest form: the number and the ends of the interval of those
// that round to it are scaled by a power of ten into integers, in 128-bit arithmetic, and digits are taken
// off all three while the ends still differ. Only the numbers of binary exponent below zero are taken, for
// which the scale is a power of five small enough to hold exactly.
namespace {

using Wide = unsigned __int128;

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kScaleBits = 125;    // of each power of five below
constexpr int kLargestPower = 53;  // the largest power of five under 2^kScaleBits

// ceil(log2(5^e)) for e > 0, and 1 for e = 0.
constexpr int Pow5Bits(int e) {
    return ((e * 1217359) >> 19) + 1;
}

// floor(log10(5^e))
constexpr int Log10Pow5(int e) {
    return (e * 732923) >> 20;
}

// 5^i, shifted up to kScaleBits bits.
constexpr auto kPowersOfFive = [] {
    std::array<Wide, kLargestPower + 1> powers{};
    Wide power = 1;
    for (int i = 0; i <= kLargestPower; ++i, power *= 5) powers[i] = power << (kScaleBits - Pow5Bits(i));
    return powers;
}();

// (m * factor) >> shift, where the product has up to 180 bits, the result fits in 64 and shift lies strictly
// between 64 and 128: two 64-bit shifts, where a 128-bit one by any amount takes a test as well.
uint64_t MultiplyShift(uint64_t m, Wide factor, int shift) {
    const Wide low = static_cast<Wide>(m) * static_cast<uint64_t>(factor);
    const Wide sum = (low >> 64) + static_cast<Wide>(m) * static_cast<uint64_t>(factor >> 64);
    const int within = shift - 64;
    return static_cast<uint64_t>(sum) >> within | static_cast<uint64_t>(sum >> 64) << (64 - within);
}

}  // namespace

std::optional<DecimalDigits> ShortestDigits(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint64_t fraction = bits & ((uint64_t{1} << kMantissaBits) - 1);
    const auto biased = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) return std::nullopt;  // zero, too small, or not finite

    // value = m * 2^e, and 4m is the middle of the interval in a scale that leaves room for its ends.
    const int e = biased - kExponentBias - kMantissaBits - 2;
    if (e >= 0) return std::nullopt;
    const uint64_t m = (uint64_t{1} << kMantissaBits) | fraction;
    const bool even = (m & 1) == 0;  // the ends themselves round to an even mantissa
    const uint64_t middle = 4 * m;
    const uint64_t lowerGap = fraction != 0 || biased <= 1 ? 2 : 1;  // half as wide below a power of two

    // Scaled by 10^-(q + e): q digits fewer than the scaled number has, so that at least one comes off.
    const int q = Log10Pow5(-e) - (-e > 1);
    const int power = -e - q;
    if (power > kLargestPower) return std::nullopt;
    const int shift = q - (Pow5Bits(power) - kScaleBits);  // 118 to 122 for the exponents taken
    const Wide factor = kPowersOfFive[power];
    uint64_t vr = MultiplyShift(middle, factor, shift);
    uint64_t vp = MultiplyShift(middle + 2, factor, shift);
    uint64_t vm = MultiplyShift(middle - lowerGap, factor, shift);
    int exponent = q + e;

    // Whether everything below vr and vm's last digits was zero, which only a few numbers show.
    bool vmTrailingZeros = false;
    bool vrTrailingZeros = false;
    if (q <= 1) {
        vrTrailingZeros = true;
        if (even) {
            vmTrailingZeros = lowerGap == 2;
        } else {
            --vp;
        }
    } else if (q < 63) {
        vrTrailingZeros = (middle & ((uint64_t{1} << q) - 1)) == 0;
    }

    uint64_t digits;
    if (vmTrailingZeros || vrTrailingZeros) {
        int lastRemoved = 0;
        for (; vp / 10 > vm / 10; ++exponent) {
            vmTrailingZeros &= vm % 10 == 0;
            vrTrailingZeros &= lastRemoved == 0;
            lastRemoved = static_cast<int>(vr % 10);
            vr /= 10;
            vp /= 10;
            vm /= 10;
        }
        if (vmTrailingZeros) {
            for (; vm % 10 == 0; ++exponent) {
                vrTrailingZeros &= lastRemoved == 0;
                lastRemoved = static_cast<int>(vr % 10);
                vr /= 10;
                vp /= 10;
                vm /= 10;
            }
        }
        // An exact half goes to the even digit.
        if (vrTrailingZeros && lastRemoved == 5 && vr % 2 == 0) lastRemoved = 4;
        digits = vr + ((vr == vm && (!even || !vmTrailingZeros)) || lastRemoved >= 5);
    } else {
        bool roundUp = false;
        if (vp / 100 > vm / 100) {
            roundUp = vr % 100 >= 50;
            vr /= 100;
            vp /= 100;
            vm /= 100;
            exponent += 2;
        }
        for (; vp / 10 > vm / 10; ++exponent) {
            roundUp = vr % 10 >= 5;
            vr /= 10;
            vp /= 10;
            vm /= 10;
        }
        digits = vr + (vr == vm || roundUp);
    }
    return DecimalDigits{digits, exponent};
}
