#pragma once

// Real songs as the analysis sees them: a Standard MIDI File read by the
// model's reader, its meter and tempo changes collected and every channel's
// notes entered through SongBuilder. Channel 10 is the drum kit; the pitched
// channel with the highest average note plays the melody.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/analysis/analysisSong.h"

namespace analysistest {

inline const char* const kRealSongFolder = "/usr/share/planetblupi/music";

// The installed songs in name order; empty when the package is missing. Tests
// take one song per case so that the sanitizer run can spread them over shards.
inline std::vector<std::string> realSongPaths() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kRealSongFolder, ec)) {
    if (entry.path().extension() == ".mid") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The case name a song's parameterised test carries: its file name's stem.
inline std::string realSongCaseName(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

// False when the file is missing or the reader refuses it; gridStep receives
// the cell length used, a 32nd note. perChannel, when given, receives the notes
// as the working song: one track per MIDI channel.
inline bool loadRealSong(const std::string& path, CInfoSmf& out, int& gridStep,
                         CSmf* perChannel = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<u8> image{std::istreambuf_iterator<char>(in), {}};
  CSmf smf;
  if (smf.load(image) != kOk) return false;
  const u16 division = static_cast<u16>(smf.getHead().division);
  if (division < 8) return false;
  gridStep = division / 8;

  struct Meter {
    u64 tick;
    u8 num;
    u8 den;
  };
  std::vector<Meter> meters;
  std::vector<tTempo> tempos;
  struct Note {
    int ch;
    u64 tick;
    u64 length;
    u8 note;
    u8 velocity;
  };
  std::vector<Note> notes;
  u64 end = 0;
  for (const CTrk* trk : smf.getTrkList()) {
    std::map<std::pair<int, int>, std::pair<u64, u8>> open;  // (channel, note) -> start
    for (const CEvnt* e : trk->getEvntList()) {
      u8 status = 0, ch = 0, meta = 0, d0 = 0, d1 = 0, d2 = 0, d3 = 0;
      u64 tick = 0;
      e->getStatus(status);
      e->getCh(ch);
      e->getTime(tick);
      e->getPost(d0, d1, d2, d3);
      end = std::max(end, tick);
      if (status == 0xFF) {
        e->getMetaType(meta);
        u8 data[8] = {};
        u64 size = 0;
        if (e->getData(data, sizeof(data), size) != kOk) continue;
        if (meta == 0x58 && size >= 2)
          meters.push_back({tick, data[0], static_cast<u8>(1u << (data[1] & 7))});
        if (meta == 0x51 && size >= 3) {
          tempos.push_back({tick, (u64{data[0]} << 16) | (u64{data[1]} << 8) | data[2]});
        }
        continue;
      }
      const bool on = status == 0x90 && d1 > 0;
      const bool off = status == 0x80 || (status == 0x90 && d1 == 0);
      if (on) {
        open[{ch, d0}] = {tick, d1};
      } else if (off) {
        const auto it = open.find({ch, d0});
        if (it == open.end()) continue;
        const u64 start = it->second.first;
        notes.push_back({ch, start, std::max<u64>(tick - start, 1), d0, it->second.second});
        open.erase(it);
      }
    }
  }
  if (notes.empty()) return false;

  // Bar lines: meter changes are taken at the bar they fall in.
  std::vector<std::tuple<int, u8, u8>> barMeters;
  u8 num = 4, den = 4;
  int bars = 0;
  u64 tick = 0;
  size_t m = 0;
  while (tick <= end) {
    while (m < meters.size() && meters[m].tick <= tick) {
      num = meters[m].num == 0 ? 4 : meters[m].num;
      den = meters[m].den;
      barMeters.emplace_back(bars, num, den);
      ++m;
    }
    tick += u64{division} * 4 / den * num;
    ++bars;
  }
  u8 firstNum = 4, firstDen = 4;
  if (!barMeters.empty() && std::get<0>(barMeters.front()) == 0) {
    firstNum = std::get<1>(barMeters.front());
    firstDen = std::get<2>(barMeters.front());
  }
  SongBuilder b(bars, division, firstNum, firstDen);
  for (const auto& [bar, n, d] : barMeters) {
    if (bar > 0) b.meter(bar, n, d);
  }
  for (const tTempo& t : tempos) b.tempo(t.time, 60000000.0 / std::max<u64>(t.tempo, 1));

  std::map<int, std::pair<double, int>> pitch;  // channel -> (sum, count)
  for (const Note& n : notes) {
    pitch[n.ch].first += n.note;
    ++pitch[n.ch].second;
  }
  int melody = -1;
  double highest = 0;
  for (const auto& [ch, sum] : pitch) {
    if (ch == 9 || sum.second < 16) continue;
    if (sum.first / sum.second > highest) {
      highest = sum.first / sum.second;
      melody = ch;
    }
  }
  for (const auto& [ch, sum] : pitch) {
    b.track(ch, ch == 9 ? kAtriDrum : ch == melody ? kAtriMelody : kAtriChord, ch == melody);
  }
  for (const Note& n : notes) b.note(n.ch, n.tick, n.length, n.note);
  out = b.build(static_cast<u64>(gridStep));
  if (perChannel != nullptr) {
    perChannel->initialize();
    for (int ch = 0; ch < 16; ++ch) perChannel->addTrk(new CTrk);
    for (const Note& n : notes) {
      CTrk* trk = perChannel->getTrk(static_cast<u64>(n.ch));
      const u8 ch = static_cast<u8>(n.ch);
      infoCommonDecorator::insertNoteOn(n.note, n.velocity, ch, n.tick, trk);
      infoCommonDecorator::insertNoteOff(n.note, 0, ch, n.tick + n.length, trk);
    }
  }
  return true;
}

}  // namespace analysistest
