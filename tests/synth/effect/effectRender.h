#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/effect/internal/weffIF.h"

namespace effecttest {

// A stereo signal rendered through an effect processor in blocks, as the effect
// unit would call it. The processor scales its input in place, so every block is
// handed a copy.
struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
  size_t size() const { return l.size(); }
};

// A processor from its factory, as its concrete class.
template <typename T>
std::unique_ptr<T> make(CWeffIF* (*factory)()) {
  return std::unique_ptr<T>(static_cast<T*>(factory()));
}

// A type pair, the internal type it selects and parameter 1 of its defaults; cases
// without a name of their own are named by their pair.
struct TypePairCase {
  uint8_t msb, lsb;
  uint16_t type;
  uint16_t firstDefault;
  const char* name = nullptr;
};

inline std::string pairName(const TypePairCase& c) {
  if (c.name) return c.name;
  return "msb" + std::to_string(c.msb) + "lsb" + std::to_string(c.lsb);
}

inline Stereo render(CWeffIF& p, const Stereo& in, int block = 256) {
  Stereo out(in.size());
  std::vector<float> inL(block), inR(block);
  for (size_t at = 0; at < in.size(); at += block) {
    const int n = static_cast<int>(std::min<size_t>(block, in.size() - at));
    std::copy_n(in.l.begin() + at, n, inL.begin());
    std::copy_n(in.r.begin() + at, n, inR.begin());
    float* i[2] = {inL.data(), inR.data()};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    p.Process(i, o, n);
  }
  return out;
}

// Selects a type pair and renders silence until the fade-out, the switch and the
// fade-in are over, so that parameters apply at once at full level.
inline void selectType(CWeffIF& p, uint8_t msb, uint8_t lsb) {
  p.SetDmiParameter(kWeffTypeMsb, 0, msb);
  p.SetDmiParameter(kWeffTypeLsb, 0, lsb);
  render(p, Stereo(4096));
}

inline void setParameter(CWeffIF& p, int index, int16_t value) {
  p.SetDmiParameter(kWeffParameter, index, value);
}

inline Stereo impulse(size_t frames, float level = 0.5f) {
  Stereo s(frames);
  s.l[0] = s.r[0] = level;
  return s;
}

inline Stereo sine(size_t frames, double hz, double rate = 44100.0, float level = 0.5f) {
  Stereo s(frames);
  for (size_t i = 0; i < frames; ++i)
    s.l[i] = s.r[i] = level * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
  return s;
}

inline float peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  float m = 0.0f;
  for (size_t i = from; i < std::min(to, v.size()); ++i) m = std::max(m, std::fabs(v[i]));
  return m;
}

inline double energy(const std::vector<float>& v, size_t from, size_t to) {
  double e = 0.0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) e += static_cast<double>(v[i]) * v[i];
  return e;
}

// The sample of the largest magnitude in [from, to).
inline size_t peakAt(const std::vector<float>& v, size_t from, size_t to) {
  size_t at = from;
  for (size_t i = from; i < std::min(to, v.size()); ++i)
    if (std::fabs(v[i]) > std::fabs(v[at])) at = i;
  return at;
}

// Root-mean-square level of consecutive windows.
inline std::vector<double> envelope(const std::vector<float>& v, size_t window) {
  std::vector<double> out;
  for (size_t at = 0; at + window <= v.size(); at += window)
    out.push_back(std::sqrt(energy(v, at, at + window) / static_cast<double>(window)));
  return out;
}

}  // namespace effecttest
