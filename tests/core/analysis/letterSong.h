#pragma once

// A song described by one letter per bar for the section-candidate searches:
// the letter is the bar's channel-existence label (A = 1, B = 2, ...), a lower-case
// letter is the same label on a fill bar and '.' is a bar in which no channel
// plays. Bars are 1920 ticks long and lie in one rhythm group unless a test
// changes the groups.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/analysis/ChromaPrm.h"
#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/styleEnvPrm.h"
#include "core/project/CBarProperty.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "core/project/tChExistOfLabel.h"

namespace letterSong {

inline constexpr u64 kBarTicks = 1920;

inline _tLabelRhythmGrp group(int first, int last) {
  _tLabelRhythmGrp g;
  g.startBar = first;
  g.endBar = last;
  return g;
}

// A candidate in bars: first bar, end bar (exclusive), kind, label.
using Bars = std::tuple<int, int, int, int>;

struct Song {
  explicit Song(std::string_view letters, int mainLength = 4) {
    sys[21] = static_cast<u8>(mainLength);
    for (size_t i = 0; i <= letters.size(); ++i) info.master.barLine.push_back(i * kBarTicks);
    for (size_t i = 0; i < letters.size(); ++i) {
      const char c = letters[i];
      tChExistLabel l;
      if (c >= 'a' && c <= 'z') {
        l.label = static_cast<u64>(c - 'a' + 1);
        marks.resize(i + 1);
        marks[i] = estimateSectionCandidate::kMarkFill;
      } else if (c >= 'A' && c <= 'Z') {
        l.label = static_cast<u64>(c - 'A' + 1);
      }
      labels.push_back(l);
    }
    // Label 0 is the empty suite; every letter has a channel.
    labelChannels.push_back({0, 0});
    for (u64 l = 1; l <= 26; ++l) labelChannels.push_back({l, static_cast<u16>(1u << (l % 16))});
    if (!letters.empty()) groups.push_back(group(0, int(letters.size()) - 1));
  }

  // Super labels, one letter a bar; '.' leaves a bar without one.
  void setSuper(std::string_view letters) {
    for (size_t i = 0; i < letters.size() && i < labels.size(); ++i) {
      const char c = letters[i];
      labels[i].superLabel = c == '.' ? 0 : static_cast<u64>(c - 'A' + 1);
    }
  }

  estimateSectionCandidate estimator() {
    return estimateSectionCandidate(sys, info, labels, bars, 240, env, marks, chroma);
  }

  std::vector<Bars> found() const {
    std::vector<Bars> out;
    for (const _tSecCandi& c : candidates) {
      out.emplace_back(int(c.timeS / kBarTicks), int(c.timeE / kBarTicks), c.kind, int(c.label));
    }
    return out;
  }

  tConfigSys sys;
  CInfoSmf info;
  std::vector<tChExistLabel> labels;
  std::vector<tChExistOfLabel> labelChannels;
  CBarProperty bars;
  std::vector<u8> marks;
  std::vector<_tLabelRhythmGrp> groups;
  styleEnvPrm env;
  Tavirel::ChromaPrm chroma;
  std::vector<_tSecCandi> candidates;
  std::vector<std::string> log;
};

inline constexpr int kMain = _tSecCandi::kKindSearchedMain;
inline constexpr int kFill = _tSecCandi::kKindSearchedFill;
inline constexpr int kRhythmFill = _tSecCandi::kKindRhythmFill;

// A group of bars first..last with its label.
inline _tLabelRhythmGrp group(int first, int last, u64 label) {
  _tLabelRhythmGrp g = group(first, last);
  g.label = label;
  return g;
}

// A candidate from bar `first` up to bar `end` (exclusive).
inline _tSecCandi candidate(int first, int end, int kind = kMain, u64 label = 20,
                            const std::string& name = "") {
  _tSecCandi c;
  c.timeS = u64(first) * kBarTicks;
  c.timeE = u64(end) * kBarTicks;
  c.kind = static_cast<u8>(kind);
  c.label = label;
  c.name = name;
  return c;
}

}  // namespace letterSong
