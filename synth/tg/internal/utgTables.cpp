/*
 * Computes the shared conversion tables from short rules. The arrays are filled during static
 * initialisation, so static objects in other source files cannot rely on them in their
 * constructors.
 */
#include "synth/tg/internal/utgTables.h"

#include <cmath>

namespace {

// Results are cast to T without a range check, so a rule must stay within the element type.
template <typename T, size_t N, typename F>
std::array<T, N> build(F rule) {
  std::array<T, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = static_cast<T>(rule(static_cast<int>(i)));
  return t;
}

// An N-bit field read as two's complement.
template <typename T, size_t N>
std::array<T, N> twosComplement() {
  return build<T, N>(
      [](int i) { return i < static_cast<int>(N / 2) ? i : i - static_cast<int>(N); });
}

}  // namespace

const std::array<uint8_t, 128> tCnv127To128 =
    build<uint8_t, 128>([](int v) { return v == 127 ? 128 : v; });
const std::array<uint16_t, 128> tCnv127To256 =
    build<uint16_t, 128>([](int v) { return v == 127 ? 256 : 2 * v; });
const std::array<uint8_t, 128> tCnv127To255 =
    build<uint8_t, 128>([](int v) { return v == 127 ? 255 : 2 * v; });

// Index 255 gives 0, while index 0 gives 257, which is why the elements are 16 bits wide.
const std::array<uint16_t, 256> tCnvSquareDB = build<uint16_t, 256>(
    [](int i) { return std::lround(40.0 * std::log10(256.0 / (i + 1)) / 0.375); });

// Halves round up: floor(x + 0.5) rather than the away-from-zero of lround.
const std::array<uint8_t, 256> tCnvDb = build<uint8_t, 256>(
    [](int i) { return i == 0 ? 255.0 : std::floor(20.0 * std::log10(255.0 / i) / 0.375 + 0.5); });

// The +128 does not fit a signed byte, hence the wider type; 128 reads as -128 and 255 as -1.
const std::array<int16_t, 256> utgd_tCnv8bit2compToPm128 =
    build<int16_t, 256>([](int i) { return i == 127 ? 128 : (i < 128 ? i : i - 256); });
// 126 gives 62 and 127 gives 64, so 63 never occurs.
const std::array<int8_t, 128> utgd_tCnv0_127ToPm64 =
    build<int8_t, 128>([](int v) { return v == 127 ? 64 : v - 64; });

// The size is the number of codes: with 8, code 3 stays 3 and code 4 becomes -4.
const std::array<int8_t, 8> utgd_tCnv3bit2compToSigned = twosComplement<int8_t, 8>();
const std::array<int8_t, 32> utgd_tCnv5bit2compToSigned = twosComplement<int8_t, 32>();
const std::array<int8_t, 64> utgd_tCnv6bit2compToSigned = twosComplement<int8_t, 64>();
const std::array<int8_t, 128> utgd_tCnv7bit2compToSigned = twosComplement<int8_t, 128>();
const std::array<int16_t, 512> utgd_tCnv9bit2compToSigned = twosComplement<int16_t, 512>();
