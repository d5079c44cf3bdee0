// Writes numbers by the hundred million, each against what std::to_chars alone writes in the form that
// WriteNumber chooses, and the shortest digits against to_chars's own; counts every difference, and every
// write beyond the room that the caller gives. Built and run by bench/number_texts.py.
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "com/Format.h"
#include "com/Numbers.h"
#include "com/ShortestDigits.h"

namespace {

std::atomic<uint64_t> written{0}, worked{0}, differing{0}, overruns{0};
std::mutex printing;

// What the writer wrote before it worked out digits of its own.
char* ToCharsAlone(char* first, double value) {
    const bool plain = value == 0 || (std::abs(value) >= 1e-5 && std::abs(value) < 1e16);
    char* const last = first + kNumberRoom;
    const auto whole = Truncate(value);
    if (whole == value && !std::signbit(value)) return std::to_chars(first, last, whole).ptr;
    return std::to_chars(first, last, value, plain ? std::chars_format::fixed : std::chars_format::scientific)
        .ptr;
}

void Show(const char* what, double value, const std::string& ours, const std::string& theirs) {
    const std::lock_guard lock(printing);
    if (differing + overruns <= 20)
        std::printf("%s %a: %s, to_chars %s\n", what, value, ours.c_str(), theirs.c_str());
}

void Check(double value) {
    constexpr unsigned char kUntouched = 0xA5;
    unsigned char room[kNumberRoom + 64];
    std::memset(room, kUntouched, sizeof room);
    char* const first = reinterpret_cast<char*>(room);
    char* const end = WriteNumber(first, value);
    for (size_t i = kNumberRoom; i < sizeof room; ++i) {
        if (room[i] != kUntouched) {
            ++overruns;
            Show("past the room", value, std::string(first, end), "");
            break;
        }
    }
    char expected[kNumberRoom];
    char* const expectedEnd = ToCharsAlone(expected, value);
    if (std::string_view(first, end) != std::string_view(expected, expectedEnd)) {
        ++differing;
        Show("text", value, std::string(first, end), std::string(expected, expectedEnd));
    }
    if (const auto digits = ShortestDigits(value)) {
        ++worked;
        char scientific[64];
        char* const scientificEnd =
            std::to_chars(scientific, scientific + 63, std::abs(value), std::chars_format::scientific).ptr;
        *scientificEnd = 0;
        uint64_t significand = 0;
        int count = 0;
        const char* at = scientific;
        for (; *at != 'e'; ++at) {
            if (*at != '.') significand = significand * 10 + (*at - '0'), ++count;
        }
        const int exponent = std::atoi(at + 1) - (count - 1);
        if (significand != digits->digits || exponent != digits->exponent) {
            ++differing;
            Show("digits", value, std::to_string(digits->digits) + "e" + std::to_string(digits->exponent),
                 std::string(std::string_view(scientific, scientificEnd)));
        }
    }
    ++written;
}

void WithNegative(double value) {
    Check(value);
    Check(-value);
}

// The number and `count` neighbours on each side.
void Around(double value, int count) {
    double up = value, down = value;
    WithNegative(value);
    for (int i = 0; i < count; ++i) {
        WithNegative(up = std::nextafter(up, INFINITY));
        WithNegative(down = std::nextafter(down, -INFINITY));
    }
}

void Chosen() {
    for (int exponent = -1074; exponent <= 1023; ++exponent) Around(std::ldexp(1.0, exponent), 64);
    for (int exponent = -340; exponent <= 308; ++exponent)
        Around(std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr), 64);
    // Where the forms change, where whole numbers stop being exact, and the ends of the range.
    for (const double edge : {1e-5, 1e16, 0x1p53, 0x1p54, 0.0, std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
        Around(edge, 100'000);
    for (const double special : {NAN, -NAN, INFINITY, -INFINITY}) Check(special);
}

void Drawn(int thread, int threads, uint64_t count) {
    std::mt19937_64 random(1234 + thread);
    const auto share = [&](uint64_t total) { return total / threads; };
    // 15, 16 and 17 significant digits over fifty decades.
    for (uint64_t i = 0; i < share(6'000'000); ++i) {
        std::string text(1, static_cast<char>('1' + random() % 9));
        text += '.';
        for (uint64_t digit = 1; digit < 15 + i % 3; ++digit) text += static_cast<char>('0' + random() % 10);
        text += "e" + std::to_string(static_cast<int>(random() % 60) - 25);
        WithNegative(std::strtod(text.c_str(), nullptr));
    }
    // Halves: binary fractions, whose decimals end in 5, and whole numbers and a half up to 2^53.
    for (uint64_t i = 0; i < share(6'000'000); ++i) {
        WithNegative(std::ldexp(static_cast<double>((random() >> random() % 64) | 1), -(1 + random() % 60)));
        WithNegative(static_cast<double>(random() % (uint64_t{1} << 53)) + 0.5);
    }
    // Subnormals, and whole numbers above 2^53.
    for (uint64_t i = 0; i < share(2'000'000); ++i) {
        WithNegative(std::bit_cast<double>(random() & ((uint64_t{1} << 52) - 1)));
        WithNegative(static_cast<double>((uint64_t{1} << 53) + random() % (uint64_t{1} << 60)));
    }
    // Any bits at all, and any bits of a binary exponent near those of the fixed form.
    for (uint64_t i = 0; i < share(count); ++i) {
        Check(std::bit_cast<double>(random()));
        const uint64_t bits = random();
        const uint64_t exponent = 1023 - 18 + bits % 74;
        Check(std::bit_cast<double>((bits & 0x800F'FFFF'FFFF'FFFF) | exponent << 52));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 4;
    Chosen();
    std::vector<std::thread> running;
    for (int thread = 0; thread < threads; ++thread) running.emplace_back(Drawn, thread, threads, count);
    for (std::thread& each : running) each.join();
    std::printf(
        "%llu numbers written, the digits of %llu worked out here: %llu differ from std::to_chars, %llu "
        "wrote past the room\n",
        static_cast<unsigned long long>(written), static_cast<unsigned long long>(worked),
        static_cast<unsigned long long>(differing), static_cast<unsigned long long>(overruns));
    return differing || overruns;
}
