/*
 * Carries a song through its whole analysis in a fixed order, each stage working on what earlier
 * ones left in the song, the analysis record or the candidate list. Bar flags, drum labels, rhythm
 * groups and channel roles come first. Candidates then come from section markers or from a search
 * completed by fabricated sections, are fitted to bars, and end as sections pushed into the
 * analysis record. The static bar-flag methods need no object and write only to the bar property
 * passed in.
 */
#include "core/analysis/analyzeSMF.h"

#include <algorithm>
#include <memory>
#include <span>

#include "core/analysis/analyzeChSuite.h"
#include "core/analysis/analyzeRhythmAlliance3.h"
#include "core/analysis/analyzeSMFbyDrumAlliance2.h"
#include "core/analysis/analyzeTempoDistribute.h"
#include "core/analysis/sectionEstimation.h"
#include "core/model/barLineIndex.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CSecInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/configSysEntries.h"

namespace {

// System settings read by the run.
constexpr size_t kSysInterlude = 1;
// Largest value the u8 limit parameter can hold, so only a candidate longer than 255 bars would be
// cut.
constexpr u8 kNoBarLimit = 255;

}  // namespace

// The song, analysis record, candidate list and configuration are held by reference and must
// outlive this object; the time signature and environment are copied.
analyzeSMF::analyzeSMF(CSmf& smf, CInfoSmf& song, CAnadInfo& anad,
                       std::vector<_tSecCandi>& candidates, const tConfigSys& config, const tTS& ts,
                       unsigned long flags, int gridStep, const styleEnvPrm& env)
    : smf_(smf),
      song_(song),
      anad_(anad),
      candidates_(candidates),
      config_(config),
      ts_(ts),
      env_(env),
      gridStep_(gridStep) {
  doAnalyzeSmf(flags);
}

void analyzeSMF::doAnalyzeSmf(unsigned long flags) {
  // Set before any candidate is handled, because the marker path divides candidate lengths by it.
  barLength_ = barGeometry(song_.master.division, ts_).bar;
  candidates_.clear();
  makeBarProperty(song_, anad_.barProperty);
  analyzeSMFbyDrumAlliance2(song_, anad_.noteAlncLabels);
  analyzeRhythmAlliance3(song_, gridStep_, anad_.rhythmBarMarks, anad_.rhythmGroups);
  // The temporary fills both label lists while it is constructed; it lives on only to copy the
  // channel roles into the track records.
  analyzeChSuite(song_, anad_.barProperty, anad_.chExistLabels, anad_.chExistOfLabels, gridStep_)
      .updateChRole(song_.trkInfo);
  // Reads the channel labels, so it has to follow the suite analysis.
  registerMeloBlankRegion(anad_.chExistLabels, candidates_);

  if ((flags & kUseSectionMarkers) != 0 && song_.isSectionMarkerExist(env_.VariCount)) {
    // The marker candidates replace the instrumental regions found above.
    song_.master.sectionMarker.convToSectionCandidates(env_.VariCount, candidates_);
    limitBarsForSectionMarker(candidates_);
    assignSection(candidates_);
  } else {
    // One estimation object serves both calls below: it proposes candidates first, and assigns
    // only once the intro, ending and interlude are in the list.
    const std::unique_ptr<sectionEstimation> estimation =
        makeSectionEstimation({smf_, song_, anad_, config_, gridStep_, env_});
    estimation->fabricateCandidate(candidates_);
    fabricateIntroSection(anad_.chExistLabels, candidates_);
    fabricateEndingSection(anad_.chExistLabels, candidates_);
    if (config_[kSysInterlude] != 0 && env_.VariCount == 1) {
      fabricateInterludeSection(anad_.chExistLabels, candidates_);
    }
    estimation->fabricateAssign(candidates_);
    // Main A is settled before the limits so that a candidate added here is fitted too; sections
    // copy the times, so they are made last.
    compensateMainA(song_, candidates_);
    limitBars(candidates_, song_.master);
    assignSection(candidates_);
  }
  // Sorts only the candidate list, since the sections were already pushed in the earlier order;
  // candidates with equal starts keep their relative order.
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [](const _tSecCandi& a, const _tSecCandi& b) { return a.timeS < b.timeS; });
}

// --- Bar flags ---

void analyzeSMF::makeBarProperty(const CInfoSmf& song, CBarProperty& bars) {
  std::vector<int> tempoBars;
  analyzeTempoDistribute(song, tempoBars);
  bars.resetTempoDiffBarAll();
  for (int bar : tempoBars) bars.setTempoDiffBar(bar);
  makeIrregularMeterBarInfo(song, bars);
  makeCountBarInfo(song, bars);
  makeDbcInfo(song, bars);
}

void analyzeSMF::makeIrregularMeterBarInfo(const CInfoSmf& song, CBarProperty& bars) {
  struct Meter {
    int bar;
    u8 num;
    u8 den;
    bool operator==(const Meter& o) const { return num == o.num && den == o.den; }
  };
  std::vector<Meter> meters;
  const BarLineIndex barLines(song.master.barLine);
  for (const tTS& ts : song.master.ts) {
    const u64 bar = barLines.barAt(ts.time);
    meters.push_back({static_cast<int>(bar), ts.numerator, ts.denominator});
  }
  bars.resetIrregularMeterBarAll();
  // A single bar of another meter between two equal ones; never the first or last change.
  for (size_t i = 1; i + 1 < meters.size(); ++i) {
    const Meter& m = meters[i];
    // With 4/4 from bar 0, 2/4 at bar 8 and 4/4 again at bar 9, bar 8 is marked; if 4/4 returned
    // at bar 10, nothing would be.
    if (meters[i + 1].bar == m.bar + 1 && !(m == meters[i - 1]) && !(m == meters[i + 1]) &&
        meters[i - 1] == meters[i + 1]) {
      bars.setIrregularMeterBar(m.bar);
    }
  }
}

namespace {

// The marked slots of a track's bar that the bar's rhythm covers, in slot order: a walk over
// every note of the bar finds nothing in its other cells. One search a bar, not one a note.
std::span<const CDistributeInfo::MarkedSlot> coveredSlots(const CInfoSmf& song, int trk, int bar) {
  // The result is a view into the track's own slot data, not a copy. Cutting at the first slot
  // past the rhythm relies on ascending slots: with 16 cells, slots 0, 4 and 18 give the first
  // two.
  const std::span<const CDistributeInfo::MarkedSlot> slots =
      song.trkInfo[static_cast<size_t>(trk)].distribute.getMarkedSlots(bar);
  const int cells = song.getDistributeRhythmSize(trk, bar);
  const auto covered = std::find_if(slots.begin(), slots.end(),
                                    [cells](const auto& slot) { return slot.slot >= cells; });
  return slots.first(static_cast<size_t>(covered - slots.begin()));
}

bool barHasNote(const CInfoSmf& song, int trk, int bar) {
  const auto slots = coveredSlots(song, trk, bar);
  return std::any_of(slots.begin(), slots.end(),
                     [](const auto& slot) { return slot.cells.busyGroups() != 0; });
}

}  // namespace

void analyzeSMF::makeCountBarInfo(const CInfoSmf& song, CBarProperty& bars) {
  constexpr int kNoBar = -1;
  int drumBar = kNoBar;
  int otherBar = kNoBar;
  for (int trk = 0; trk < song.getTrkSize(); ++trk) {
    // All drum tracks share one earliest bar and all other tracks the second, so each track can
    // only lower its own kind's value.
    int& found = song.isDrum(trk) ? drumBar : otherBar;
    const int barCount = song.getDistributeBarSize(trk);
    for (int bar = 0; bar < barCount; ++bar) {
      // Once both are known, a bar at or past the two can lower neither, so the rest of the track
      // is skipped.
      if (drumBar != kNoBar && otherBar != kNoBar && bar >= drumBar && bar >= otherBar) break;
      if (barHasNote(song, trk, bar)) {
        if (found == kNoBar || bar < found) found = bar;
        break;
      }
    }
  }
  if (drumBar == kNoBar || otherBar == kNoBar) return;

  // The count-in runs from the first drum note to the bar before the band
  // enters, or before a second drum voice on another track enters.
  int first = drumBar;
  // Drums from bar 0 and a band from bar 2 give bars 0 to 1. If the band starts no later than the
  // drums, the range is empty and no bar is marked.
  int last = otherBar - 1;
  int refTrk = -1;
  int refNote = -1;
  for (int trk = 0; trk < song.getTrkSize(); ++trk) {
    if (!song.isDrum(trk)) continue;
    const int barEnd = std::min(otherBar, song.getDistributeBarSize(trk));
    for (int bar = drumBar; bar < barEnd; ++bar) {
      for (const CDistributeInfo::MarkedSlot& slot : coveredSlots(song, trk, bar)) {
        for (int note = 0; note < 128; ++note) {
          if (slot.cells.kind[note] == 0) continue;
          // The first drum note met, in track order, becomes the reference. A later one counts as
          // a second voice only if both its track and its note number differ.
          if (refTrk < 0) {
            refTrk = trk;
            refNote = note;
            first = bar;
          } else if (trk != refTrk && note != refNote) {
            last = bar - 1;
            break;
          }
        }
      }
    }
  }
  bars.resetCountBarAll();
  for (int bar = first; bar <= last; ++bar) bars.setCountBar(bar);
}

void analyzeSMF::makeDbcInfo(const CInfoSmf& song, CBarProperty& bars) {
  bars.resetDbcBarAll();
  for (const CTrkInfo& trk : song.trkInfo) {
    // Only the bar matters here, so several notes in one bar just set the same flag again.
    for (const auto& [note, bar] : trk.agregate.dbc) bars.setDbcBar(bar);
  }
}

// --- Marker candidates and sections ---

void analyzeSMF::limitBarsForSectionMarker(std::vector<_tSecCandi>& candidates) const {
  const u64 length = barLength_;
  for (_tSecCandi& c : candidates) {
    if (c.name.empty()) continue;
    CSecInfo named;
    named.name = c.name;
    // The order test comes first because the times are unsigned and a reversed pair would wrap.
    // With a bar of 3840 ticks, 7680 is whole and 7000 is not.
    const bool wholeBars = c.timeS < c.timeE && (c.timeE - c.timeS) % length == 0;
    // A fill or break must last exactly one bar, so a two-bar one is refitted although its length
    // is whole.
    const bool needsFit = !wholeBars || (named.isFillBreak() && c.timeE - c.timeS != length);
    if (needsFit) {
      if (c.name.starts_with("Intro") || c.name.starts_with("Ending") ||
          c.name.starts_with("Main")) {
        limitBarsSnapStart(kNoBarLimit, c, song_.master);
      } else if (c.name.starts_with("Fill")) {
        limitBarsSnapStart(config_[kSysFillBars], c, song_.master);
      }
    }
    // Runs for every named candidate, including those that needed no fitting.
    makeOneLengthSectionCandidate(c, song_.master);
  }
}

void analyzeSMF::assignSection(const std::vector<_tSecCandi>& candidates) {
  const std::vector<tKS>& keys = song_.master.ks;
  for (const _tSecCandi& c : candidates) {
    if (c.name.empty()) continue;
    CSecInfo section;
    section.timeS = c.timeS;
    section.timeE = c.timeE;
    section.name = c.name;
    if (!keys.empty()) {
      // Folds the key into one octave and adds 12 for a nonzero mode, so key 7 becomes 7 or 19.
      // Only the song's first key record is used, and the three key fields start out equal.
      const u8 key = static_cast<u8>(keys.front().key % 12 + (keys.front().mode != 0 ? 12 : 0));
      section.keySigSmf = key;
      section.keySigEst = key;
      section.keySigMan = key;
    }
    anad_.fabSec.pushSection(section);
  }
}
