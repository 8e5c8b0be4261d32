#pragma once

// Builds small wave-data images in code and a synthesizer model on them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/core/sutgModel.h"
#include "synth/image/wvd.h"
#include "synth/image/wvdFormat.h"
#include "synth/tg/vdWriter.h"
#include "synth/voice/svtg.h"
#include "synth/voice/svtgModel.h"
#include "synth/voice/vtg.h"
#include "synth/voice/vtgChnl.h"

namespace synthtest {

// A stored image: header, the wave area, then a voice area without voices.
inline std::vector<unsigned char> storedImage(const std::vector<unsigned char>& waveArea) {
  return wvd_StoredImage(waveArea, VdImageWriter().VoiceArea(), 0x5A);
}

// One looped cycle of a 16-bit sine, masked as the prepared image holds it, with
// the loop start copied after the loop end.
inline std::vector<unsigned char> sineWave16(int period, double amplitude) {
  std::vector<unsigned char> bytes;
  for (int i = 0; i <= period; ++i) {
    const double v =
        amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979323846 * (i % period) / period);
    const int32_t word = static_cast<int16_t>(std::lround(v)) ^ kWvdMask16;
    bytes.push_back(static_cast<unsigned char>(word));
    bytes.push_back(static_cast<unsigned char>(word >> 8));
  }
  return bytes;
}

// A whole stored image, as a model's source.
struct StoredImage {
  std::vector<unsigned char> bytes;
};

struct Model {
  std::vector<unsigned char> image;
  T_WVD wvd{};
  std::unique_ptr<CWsynIF> synth;

  explicit Model(const std::vector<unsigned char>& waveArea)
      : Model(StoredImage{storedImage(waveArea)}) {}
  explicit Model(StoredImage stored) : image(std::move(stored.bytes)) {
    STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, image.data(),
                     static_cast<unsigned>(image.size()), &wvd);
    synth.reset(STQ032_Create(&wvd));
  }
  wsyn::sopw::STQ032::CSutgModel& model() {
    return static_cast<wsyn::sopw::STQ032::CSutgModel&>(*synth);
  }
  wsyn::sopw::svtg::CSvtg& svtg() {
    return static_cast<wsyn::sopw::svtg::CSvtg&>(*model().voiceGenerator);
  }
  // Renders frames into left/right (appended).
  void render(int frames, std::vector<float>& left, std::vector<float>& right) {
    const size_t at = left.size();
    left.resize(at + frames);
    right.resize(at + frames);
    float* out[2] = {left.data() + at, right.data() + at};
    synth->Process(out, frames);
  }
};

// A channel record that plays a looped 16-bit wave at full level, unfiltered.
inline void fillPlainRecord(_VTG_CHNL& r, const unsigned char* wave, uint32_t loopLength) {
  const uint16_t number = r.chnlNo;
  auto* owner = r.owner;
  r = _VTG_CHNL{};
  r.chnlNo = number;
  r.owner = owner;
  r.waveFormat = 3;
  r.waveLoopMode = 0;
  r.waveBase = wave;
  r.waveLoopLength = loopLength;
  r.dcfUnit[0].type = 8;  // one-pole, open: passes the wave nearly unchanged
  r.dcfUnit[0].cutoff = 24000;
  r.aegAttackRate = 127;
  r.aegDecay1Rate = r.aegDecay2Rate = 64;
  r.aegReleaseRate = 64;
  r.volumeRate = 127;
  r.connectDevice = 0;
  r.reverbSend = r.chorusSend = r.variationSend = 255;
}

// Frequency from rising zero crossings, interpolated between samples.
inline double measureFrequency(const std::vector<float>& x, double rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// A voice generator writing one page into its eight buses, with a looped sine of the given
// amplitude for the channel records it fills.
struct Voices {
  explicit Voices(double amplitude) : wave(sineWave16(100, amplitude)) {}

  std::vector<float> buses = std::vector<float>(8 * 64, 0.0f);
  std::unique_ptr<wsyn::sopw::svtg::CSvtg> svtg{
      wsyn::sopw::svtg::STQ032::svtg_Create(buses.data())};
  std::vector<unsigned char> wave;

  _VTG_CHNL* record(int channel) {
    _VTG_CHNL* c = vtg_GetChnlPtr(channel, svtg.get());
    fillPlainRecord(*c, wave.data(), 100);
    return c;
  }
  void start(_VTG_CHNL* c) {
    vtg_RegisterKeyOn(c);
    vtg_KeyOn(svtg.get());
  }
  _VTG_CHNL* keyOn(int channel) {
    _VTG_CHNL* c = record(channel);
    start(c);
    return c;
  }
  void page() {
    std::fill(buses.begin(), buses.end(), 0.0f);
    svtg->GeneratePage();
  }
  double energy(int bus) const {
    double e = 0;
    for (int i = 0; i < 64; ++i) e += std::fabs(buses[64 * bus + i]);
    return e;
  }
};

}  // namespace synthtest
