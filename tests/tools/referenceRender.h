#pragma once

// The same messages played by the fluidsynth command on the same SoundFont, as an
// outside reference: the messages go out as a Standard MIDI File, the command
// renders it into a 16-bit WAV, and sox measures peaks. Both programs are run,
// never linked. Shared by the tools tests and the render benchmark.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth/image/littleEndian.h"
#include "tests/tools/songRender.h"

namespace synthtest {

inline const char* const kGmSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

inline bool commandAvailable(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// A format-0 file at 0.1 ms a tick (division 10000, one second a quarter), so
// that the messages keep their times to a few frames. It ends at `endFrame` with
// all sound off on every channel: the command renders until its voices are done,
// and a held looped note would keep it going for ever.
inline bool writeSmf(const std::string& path, std::vector<TimedMessage> messages, double rate,
                     uint64_t endFrame) {
  for (unsigned char ch = 0; ch < 16; ++ch)
    messages.push_back({endFrame, {static_cast<unsigned char>(0xB0 | ch), 0x78, 0}});
  std::vector<unsigned char> track = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
  uint64_t lastTick = 0;
  for (const TimedMessage& m : messages) {
    const uint64_t tick = static_cast<uint64_t>(m.frame / rate * 10000.0 + 0.5);
    uint64_t delta = tick > lastTick ? tick - lastTick : 0;
    lastTick += delta;
    unsigned char vlq[10];
    int n = 0;
    vlq[n++] = static_cast<unsigned char>(delta & 0x7F);
    while (delta >>= 7) vlq[n++] = static_cast<unsigned char>(0x80 | (delta & 0x7F));
    while (n > 0) track.push_back(vlq[--n]);
    track.insert(track.end(), m.bytes.begin(), m.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<unsigned char> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x27, 0x10};
  smf.insert(smf.end(), {'M', 'T', 'r', 'k'});
  for (int shift : {24, 16, 8, 0}) smf.push_back(static_cast<unsigned char>(track.size() >> shift));
  smf.insert(smf.end(), track.begin(), track.end());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(smf.data(), 1, smf.size(), f) == smf.size();
  return std::fclose(f) == 0 && written;
}

// The command's render at 44100 Hz with its default gain; without reverb and
// chorus unless `effects`.
inline bool fluidsynthRender(const std::string& mid, const std::string& wav, bool effects) {
  const std::string off = effects ? "" : "-o synth.reverb.active=0 -o synth.chorus.active=0 ";
  const std::string command = "timeout 300 fluidsynth -ni -q -r 44100 -o audio.file.format=s16 " +
                              off + "-F " + wav + " " + kGmSoundFont + " " + mid +
                              " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A 16-bit stereo WAV's samples as floats.
inline bool readWav(const std::string& path, std::vector<float>& left, std::vector<float>& right) {
  const std::vector<unsigned char> b = readFile(path);
  left.clear();
  right.clear();
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = le_U32(&b[at + 4]);
    if (std::string(b.begin() + at, b.begin() + at + 4) == "data") {
      for (size_t i = at + 8; i + 3 < b.size() && i < at + 8 + size; i += 4) {
        left.push_back(static_cast<int16_t>(le_U16(&b[i])) / 32768.0f);
        right.push_back(static_cast<int16_t>(le_U16(&b[i + 2])) / 32768.0f);
      }
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

// The peak of a sound file in dBFS as sox reports it; +1000 when sox fails.
inline double soxPeakDb(const std::string& path) {
  std::FILE* p = popen(("sox " + path + " -n stats 2>&1").c_str(), "r");
  if (!p) return 1000;
  char line[256];
  double peak = 1000;
  bool found = false;
  while (std::fgets(line, sizeof line, p))
    if (!found) found = std::sscanf(line, "Pk lev dB %lf", &peak) == 1;
  pclose(p);
  return peak;
}

}  // namespace synthtest
