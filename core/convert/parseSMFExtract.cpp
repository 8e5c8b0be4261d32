// Cutting the style's sections out of the song and evaluating each one: its
// track records, chords, key, part parameters and chord-table fitting.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/chord/adaptChord.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/convert/internal/quantizedSongCache.h"
#include "core/convert/internal/sectionLeadIn.h"
#include "core/convert/internal/trkExtract.h"
#include "core/convert/parseSMF.h"
#include "core/convert/quantize.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/cc03Section.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/project/sectionQntPrm.h"

namespace {

// Cuts the style's sections out of a quantised copy of the song, evaluates them and stores the
// results back in the style. extractAndEvaAtri does this for the whole style and
// extractAndEvaAtriForSection for section 0; both go through extractAndEvaAtri1, which cuts with
// extractArea and fills track records, chords and key, and then extractAndEvaAtri2, which fits the
// chords. Sections share the quantised copies, the lead-in points of the tracks and the running
// set-up in pass, so they are cut in style order. changeTimeOfNoteOff and convTempoByEdited are
// separate edits of single events.
constexpr u64 kStyleDivision = 1920;
// The largest value that the three data bytes of a tempo event can hold.
constexpr u64 kMaxTempoMicros = 0xFFFFFF;

// The section name at a position of the default section order.
const std::string& nameAtOrderPosition(u8 position) {
  const s64 number = convFromCc03ToSection(getDefaultCc03Oder(position));
  return nameForValue(std::span<const std::string>(sectionName), number);
}

// The result stays -1 unless the search sets it, and callers take a negative index as a section
// the style lacks and skip that position.
int sectionIndexOf(const CFabricateSec& style, const std::string& name) {
  int index = -1;
  style.searchSection(name, index);
  return index;
}

// A text shorter than the head gives false, because compare stops at the end of the text.
bool startsWith(const std::string& text, std::string_view head) {
  return text.compare(0, head.size(), head) == 0;
}

quantize::TrkPrms sectionQntPrms(u16 division, const CSecInfo& section, const tQntData& fallback) {
  quantize::TrkPrms prms{};
  getQntPrmEachTrk(division, section, fallback, prms.data());
  return prms;
}

}  // namespace

// Works in two passes over the default order. The first cuts each section present into the song at
// its position and stores its records; the second evaluates those songs and stores the sections
// again. Positions without a section leave their song untouched. The first failure stops the work,
// and sections stored before it keep their new values.
Result parseSMF::extractAndEvaAtri(bool flag, const CSmf& song, u16 /*format*/,
                                   const CInfoSmf& info, u64 flags, std::vector<CSmf>& sectionSongs,
                                   mixerMngr& mixer, CFabricateSec& style,
                                   extractSectionPassingPrm& pass, _tTempoConvPrm& tempo) {
  enum Step : unsigned {
    kSectionExtract = 1,
    kChannelConversion = 2,
    kEvaluation = 5,
    kPvChords = 6,
    kBarCompletion = 7,
    kTooFewSongsToExtract = 9,
    kTooFewSongsToEvaluate = 10,
  };
  quantizedSongCache quantizedSongs(info, song);
  std::vector<u64> starts;
  // The starts are gathered first so that one walk along a track can leave a resume point at each
  // of them, instead of walking from the first event again for every section.
  for (u8 i = 0; i < kStyleSectionCount; ++i) {
    const int index = sectionIndexOf(style, nameAtOrderPosition(i));
    if (index >= 0) starts.push_back(style.getSection(index)->timeS);
  }
  sectionLeadIns leadIns(std::move(starts));
  songPatternVerdicts verdicts;
  for (u8 i = 0; i < kStyleSectionCount; ++i) {
    // The size is tested before the lookup, so a list that is too short fails even when the style
    // has no section at this position.
    if (sectionSongs.size() <= i) return failStep(kTooFewSongsToExtract);
    const int index = sectionIndexOf(style, nameAtOrderPosition(i));
    if (index < 0) continue;
    const Result r =
        extractAndEvaAtri1(flag, song, 1, info, flags, mixer, index, style, sectionSongs[i], pass,
                           tempo, quantizedSongs, leadIns, verdicts);
    if (failed(r)) return failStep(kSectionExtract, r);
  }
  // This waits until all sections are cut, because the cut inserts its events through chPartConv.
  // With the flag set, the conversion stays as it is.
  if ((flags & kEvaKeepChConv) == 0) {
    if (Result r = mixer.initChPartConv(); failed(r)) return failStep(kChannelConversion, r);
  }
  const u16 division = static_cast<u16>(song.getHead().division);
  for (u8 i = 0; i < kStyleSectionCount; ++i) {
    if (sectionSongs.size() <= i) return failStep(kTooFewSongsToEvaluate);
    const int index = sectionIndexOf(style, nameAtOrderPosition(i));
    if (index < 0) continue;
    // The work goes on in a copy, so a failure below leaves the style with what the first pass
    // stored.
    CSecInfo copy = *style.getSection(index);
    if (Result r =
            extractAndEvaAtri2(info, (flags & kEvaChordKey) | kEvaCheck, copy, sectionSongs[i]);
        failed(r)) {
      return failStep(kEvaluation, r);
    }
    if (Result r = infoCommonDecorator::makePvChord(copy.chords, sectionSongs[i]); failed(r)) {
      return failStep(kPvChords, r);
    }
    // This comes last because it may shift the whole section song, while the chord steps above
    // need the region's start at tick 0.
    if (Result r = adjustBarLengthUnit(copy, division, sectionSongs[i], pass); failed(r)) {
      return failStep(kBarCompletion, r);
    }
    style.setSection(index, copy);
  }
  return kOk;
}

// Cuts and evaluates section 0 alone and appends it to out. It runs the same steps as one round of
// extractAndEvaAtri, but updates the part assignment between cut and evaluation unless the flags
// keep it, and does not fill up the bar length. The lead-in store is given no starts, since there
// is no further section to prepare for.
Result parseSMF::extractAndEvaAtriForSection(bool flag, const CSmf& song, u16 /*format*/,
                                             const CInfoSmf& info, u64 flags, CSmf& out,
                                             mixerMngr& mixer, CFabricateSec& style,
                                             extractSectionPassingPrm& pass, _tTempoConvPrm& tempo,
                                             quantizedSongCache* quantizedSongs) {
  enum Step : unsigned {
    kNoSectionZero = 1,
    kExtractSection = 2,
    kSectionGone = 2,
    kPartAssign = 3,
    kEvaluateSection = 4,
    kSectionPvChords = 5,
    kAppendSection = 6,
  };
  if (style.getSectionSize() == 0) return failStep(kNoSectionZero);
  CSmf sectionSong;
  // Used when the caller passes no cache. A cache that is passed must belong to the same song and
  // info, because the events are cut from the cached copy and not from the song argument.
  quantizedSongCache ownCopies(info, song);
  sectionLeadIns leadIns;
  songPatternVerdicts verdicts;
  Result r = extractAndEvaAtri1(flag, song, 1, info, flags, mixer, 0, style, sectionSong, pass,
                                tempo, quantizedSongs != nullptr ? *quantizedSongs : ownCopies,
                                leadIns, verdicts);
  if (failed(r)) return failStep(kExtractSection, r);
  if ((flags & kEvaKeepPartAssign) == 0) {
    r = updatePartAssignForSection(song, info, style, mixer);
    if (failed(r)) return failStep(kPartAssign, r);
  }
  // Fetched again, because the cut has stored a changed section and the part assignment also works
  // on the style.
  const CSecInfo* section = style.getSection(0);
  if (section == nullptr) return failStep(kSectionGone);
  CSecInfo copy = *section;
  r = extractAndEvaAtri2(info, (flags & kEvaChordKey) | kEvaCheck, copy, sectionSong);
  if (failed(r)) return failStep(kEvaluateSection, r);
  r = infoCommonDecorator::makePvChord(copy.chords, sectionSong);
  if (failed(r)) return failStep(kSectionPvChords, r);
  r = seqExtracterUtil().appendSmf(sectionSong, mixer.chPartConv, true, out);
  if (failed(r)) return failStep(kAppendSection, r);
  // Stored after the append, so a failed append leaves the section as the cut stored it.
  style.setSection(0, copy);
  return kOk;
}

// Makes a cache, lead-ins and verdicts for this call alone, so nothing of them is reused by the
// next call.
Result parseSMF::extractAndEvaAtri1(bool flag, const CSmf& song, u16 format, const CInfoSmf& info,
                                    u64 flags, mixerMngr& mixer, int sectionIndex,
                                    CFabricateSec& style, CSmf& out, extractSectionPassingPrm& pass,
                                    _tTempoConvPrm& tempo) {
  quantizedSongCache quantizedSongs(info, song);
  sectionLeadIns leadIns;
  songPatternVerdicts verdicts;
  return extractAndEvaAtri1(flag, song, format, info, flags, mixer, sectionIndex, style, out, pass,
                            tempo, quantizedSongs, leadIns, verdicts);
}

// Cuts one section and derives its records in a fixed order: quantised copy, cut, track check,
// chords, key. Each step reads what the ones before it produced. The section is changed in a copy,
// while out, pass and the mixer are worked on directly and are not rolled back on failure.
Result parseSMF::extractAndEvaAtri1(bool flag, const CSmf& song, u16 format, const CInfoSmf& info,
                                    u64 flags, mixerMngr& mixer, int sectionIndex,
                                    CFabricateSec& style, CSmf& out, extractSectionPassingPrm& pass,
                                    _tTempoConvPrm& tempo, quantizedSongCache& quantizedSongs,
                                    sectionLeadIns& leadIns, songPatternVerdicts& verdicts) {
  strErr_.clear();
  const CSecInfo* section = style.getSection(sectionIndex);
  if (section == nullptr) return failStep(kNoSection);
  CSecInfo copy = *section;
  const u16 division = static_cast<u16>(song.getHead().division);

  quantize::TrkPrms prms = sectionQntPrms(division, copy, config_.qntData);
  const CSmf* work = nullptr;
  Result r = quantizedSongs.get(prms, work);
  if (failed(r)) return failStep(kQuantise, r);
  CSetupData chase(true);
  r = extractArea(flag, copy, *work, info, mixer, out, chase, pass, tempo, leadIns);
  if (failed(r)) return failStep(kCut, r);
  // Cleared only after the cut, which still reads the assigned part of each track from these
  // records.
  if (flags & kEvaRefill) copy.trkInfo.clear();
  // The cut comes first, so out is already filled when format 0 is refused for lack of separate
  // tracks to evaluate.
  if ((flags & (kEvaRefill | kEvaCheck | kEvaChordKey)) != 0 && format == 0) {
    strErr_ = "ilegal : format 0!";
    return failStep(kFormat0);
  }
  const bool evaluate = (flags & (kEvaRefill | kEvaChordKey)) != 0;
  CSmf quantized;
  if (evaluate) {
    // Quantising is switched on for every track here, whatever the section's settings say. The
    // result feeds the key signature step alone; out keeps the events as cut.
    for (tQntPrmForWrk& prm : prms) prm.qntEnable = 1;
    r = seqExtracterUtil().reformEachTrk(info, prms, out, quantized);
    if (failed(r)) return failStep(kRequantise, r);
  }
  if ((flags & (kEvaRefill | kEvaCheck | kEvaChordKey | kEvaRecheck)) != 0) {
    // Has to run before chord detection, which takes the track records as input.
    r = checkerTrkInfo(config_).checkTrkInfoForSec(out, format, chase, info.master, copy.timeS,
                                                   copy.timeE, flags & ~kEvaKeepEnable,
                                                   info.trkInfo, copy.trkInfo, &verdicts);
    if (failed(r)) return failStep(kTrackCheck, r);
  }
  if (evaluate) {
    const seqExtracterUtil util;
    if (flags & kEvaChordKey) {
      // Chords the song already carries are copied for the region; detection runs only when the
      // song has none.
      if (info.master.chord.empty()) {
        r = util.detectChordInArea(copy.trkInfo, division, info.master.ts,
                                   config_.sys[CalventoConfig::kSysConsolidateChord] != 0, copy,
                                   out, config_.qntData);
        if (failed(r)) return failStep(kDetectChords, r);
      } else {
        r = util.copyChordInArea(info.master.chord, copy);
        if (failed(r)) return failStep(kCopyChords, r);
      }
    }
    r = util.updateKeySigInfo(quantized, info.master, copy);
    if (failed(r)) return failStep(kKeySigInfo, r);
  }
  // Reached only when all steps above succeeded, so a failed call leaves this section of the style
  // unchanged.
  style.setSection(sectionIndex, copy);
  return kOk;
}

// The callers in this file add kEvaCheck, so for them the chord fit runs each time, while the
// refit also needs kEvaChordKey and the system setting. The refit goes first because the chord fit
// works on the section it has just changed.
Result parseSMF::extractAndEvaAtri2(const CInfoSmf& info, u64 flags, CSecInfo& section,
                                    CSmf& sectionSong) {
  enum Step : unsigned { kChordFit = 5 };
  if ((flags & (kEvaRefill | kEvaChordKey)) != 0 && config_.sys[kSysRefitByKeySig] != 0) {
    refitPartParam(section);
  }
  if ((flags & (kEvaRefill | kEvaCheck)) != 0) {
    const Result r = adaptChord(config_).adaptChordPortal(info.master, section, sectionSong);
    if (failed(r)) return failStep(kChordFit, r);
  }
  return kOk;
}

// Starts with an empty lead-in store, so each track is walked from its first event.
Result parseSMF::extractArea(bool flag, const CSecInfo& section, const CSmf& source,
                             const CInfoSmf& info, mixerMngr& mixer, CSmf& out, CSetupData& chase,
                             extractSectionPassingPrm& pass, _tTempoConvPrm& tempo) {
  sectionLeadIns leadIns;
  return extractArea(flag, section, source, info, mixer, out, chase, pass, tempo, leadIns);
}

// Rebuilds out as the region's song, with times counted from the region start. For each source
// track it adds a new one, puts the section's marker on track 0, lets extractAreaTrk fill it,
// closes notes still open and sets the End-of-Track. chase collects the state reached along the
// way and is handed back to the caller. An empty or reversed region fails, with out already
// cleared.
Result parseSMF::extractArea(bool flag, const CSecInfo& section, const CSmf& source,
                             const CInfoSmf& info, mixerMngr& mixer, CSmf& out, CSetupData& chase,
                             extractSectionPassingPrm& pass, _tTempoConvPrm& tempo,
                             sectionLeadIns& leadIns) {
  out.initialize();
  if (section.timeE <= section.timeS) return failStep(kEmptyRegion);
  const u64 start = section.timeS;
  const u64 end = section.timeE;
  const u64 length = end - start;
  const u16 division = static_cast<u16>(source.getHead().division);

  std::list<const CEvnt*> chSysEx;
  // The list reaches back to tick 0 because messages before the region still shape the state it
  // starts with.
  if (Result r = makeChSysExListForSectionRegion(source, 0, end, chSysEx); failed(r)) {
    return failStep(kAreaChSysExList, r);
  }
  // A walk kept for another region passed the same channel messages only when
  // they lie in time order; otherwise this region walks its tracks on its own.
  sectionLeadIns ownWalks;
  sectionLeadIns& walks =
      std::is_sorted(chSysEx.begin(), chSysEx.end(),
                     [](const CEvnt* a, const CEvnt* b) {
                       // The strict comparison lets messages on the same tick count as being in
                       // order.
                       return CEvntAccessor(*a).getTime() < CEvntAccessor(*b).getTime();
                     })
          ? leadIns
          : ownWalks;
  std::optional<CSetupData> songMixerSetup;
  const u8 sectionNo = infoCommonDecorator::convSectionNo(section.name);
  const bool fillOrIntro = startsWith(section.name, "Fill") || startsWith(section.name, "Intro");
  // Stays true until the first track is cut, so the master events are written to one track and not
  // to each.
  bool masterPending = true;

  const CSmf::TrkList& tracks = source.getTrkList();
  for (size_t t = 0; t < tracks.size(); ++t) {
    // A null track gets no counterpart in out, which is why the head's track count is later taken
    // from out and not from the source.
    if (tracks[t] == nullptr) continue;
    std::unique_ptr<CTrk> owned(new (std::nothrow) CTrk);
    if (!owned || failed(out.addTrk(owned.get()))) return failStep(kAreaNewTrack);
    CTrk* trk = owned.release();
    if (t == 0) {
      if (Result r = infoCommonDecorator::insertMarker(section.name, 0, trk, pass.setup);
          failed(r)) {
        return failStep(kAreaMarker, r);
      }
      if (!flag) {
        if (Result r = infoCommonDecorator::insertSectionCc3(0, trk, section.name); failed(r)) {
          return failStep(kAreaSectionCode, r);
        }
      }
    }
    const u8 ch = static_cast<u8>(t);
    tQntPrmForWrk qnt;
    getQntPrm(ch, division, section, config_.qntData, qnt);
    // The track index doubles as the channel, and a track without a record gets kPartNone. The
    // window is the larger of the two slits, so one value serves for notes near either edge.
    TrkExtract x{
        .flag = flag,
        .section = section,
        .sectionNo = sectionNo,
        .fillOrIntro = fillOrIntro,
        .isMainA = section.name == "Main A",
        .sectionTs = tTS{0, section.tsN, section.tsD},
        .start = start,
        .end = end,
        .length = SectionLengthCalculator(division, section),
        .source = tracks[t]->getEvntList(),
        .out = trk,
        .ch = ch,
        .part = t < section.trkInfo.size() ? section.trkInfo[t].asgn.part : kPartNone,
        .drum = info.isAtriDrum(static_cast<int>(t)),
        .qnt = qnt,
        .window = std::max(qnt.slitBefore, qnt.slitAfter),
        .mixer = mixer,
        .chase = chase,
        .pass = pass,
        .tempo = tempo,
        .masterPending = masterPending,
        .chSysEx = chSysEx,
        .chSysExAt = chSysEx.begin(),
        .songMixerSetup = songMixerSetup,
    };
    x.notes.reset(start);
    x.sustain.reset();
    x.dbc.reset();
    if (Result r = extractAreaTrk(x, walks); failed(r)) return failStep(kAreaTrackWalk, r);
    if (masterPending) {
      masterPending = false;
      if (Result r = makeMasterEventForFirstTrack(chase, x.isMainA, mixer, trk, pass.setup, tempo,
                                                  x.sectionTs);
          failed(r)) {
        return failStep(kAreaMasterEvents, r);
      }
    }
    // Whatever still sounds ends with the region.
    for (u8 n = 0; n < 128; ++n) {
      const CNoteDuration128::Note& rec = x.notes.notes[n];
      // A note held from before was not opened in this section, so a note-off for it would have no
      // partner.
      if (rec.count == 0 || rec.velocity == 0 || x.notes.isHeldFromBefore(n)) continue;
      // One note-off is written per open stroke: a count of 2 gives two, both at the region's
      // length. The mask keeps the channel within 0 to 15, so track 17 writes on channel 1.
      for (u8 i = 0; i < rec.count; ++i) {
        if (Result r = infoCommonDecorator::insertNoteOff(n, 0, ch & 0x0F, length, trk);
            failed(r)) {
          return failStep(kAreaClosingNoteOff, r);
        }
      }
    }
    // Both branches put the End-of-Track at the region's length: one copied from the song is moved
    // there, otherwise a new one is made.
    if (x.eotExtracted) {
      if (Result r = infoCommonDecorator::moveEOT(length, trk); failed(r)) {
        return failStep(kAreaMoveEot, r);
      }
    } else if (Result r = infoCommonDecorator::insertEOT(length, trk, pass.setup); failed(r)) {
      return failStep(kAreaInsertEot, r);
    }
    // Sorted once more because the closing note-offs and the End-of-Track came after the walk's
    // own sort.
    if (Result r = trk->sortEvent(); failed(r)) return failStep(kAreaTrackSort, r);
  }
  CHead head = source.getHead();
  head.numTrks = static_cast<u16>(out.getTrkList().size());
  if (Result r = out.setHead(head); failed(r)) return failStep(kAreaHead, r);
  if (Result r = seqExtracterUtil().removeZeroLengthNote(out); failed(r)) {
    return failStep(kAreaZeroLengthNotes, r);
  }
  return kOk;
}

// Fills a region up to whole bars when its length falls short by lack ticks. A section at the
// song's start, an intro or a fill gets the gap in front: all its events move later, and the shift
// is noted in pass.headOffset. Other sections get the gap behind, by placing the first track's
// End-of-Track later: a region of 1440 ticks lacking 480 ends at 1920.
Result parseSMF::adjustBarLengthUnit(const CSecInfo& section, u16 division, CSmf& sectionSong,
                                     extractSectionPassingPrm& pass) {
  enum Step : unsigned { kShiftAhead = 1, kNoFirstTrack = 2, kNoMemory = 4, kPlaceEot = 7 };
  const u64 lack = infoCommonDecorator::getLackOfBarLengthUnit(division, section.tsN, section.tsD,
                                                               section.timeS, section.timeE);
  if (lack == 0) return kOk;
  if (section.timeS == 0 || section.isIntro() || section.isFillBreak()) {
    if (Result r = infoCommonDecorator::timeOffset(static_cast<s64>(lack), sectionSong);
        failed(r)) {
      return failStep(kShiftAhead, r);
    }
    const u8 number = section.getSecNo();
    // The offset is noted at 1920 ticks per quarter: a lack of 480 at division 480 becomes 480 *
    // 1920 / 480 = 1920. A section number outside the table or a zero division skips the note but
    // not the shift.
    if (number < pass.headOffset.size() && division != 0) {
      pass.headOffset[number] = lack * kStyleDivision / division;
    }
    return kOk;
  }
  CTrk* first = sectionSong.getTrk(0);
  if (first == nullptr) return failStep(kNoFirstTrack);
  // One End-of-Track per track: the region's own one moves out to the bar end.
  const u64 tick = section.timeE - section.timeS + lack;
  const bool hasEot = std::any_of(first->getEvntList().begin(), first->getEvntList().end(),
                                  [](const CEvnt* e) { return e && CEvntAccessor(*e).isEot(); });
  if (hasEot) {
    const Result r = infoCommonDecorator::moveEOT(tick, first);
    return failed(r) ? failStep(kPlaceEot, r) : kOk;
  }
  std::unique_ptr<CEvnt> eot(new (std::nothrow) CEvnt);
  if (!eot) return failStep(kNoMemory);
  eot->setStatus(0xFF);
  eot->setMetaType(midi::kMetaEndOfTrack);
  eot->setTime(tick);
  if (Result r = first->insertOwned(std::move(eot)); failed(r)) return failStep(kPlaceEot, r);
  return kOk;
}

// Moves the first note-off of the note behind after by offset ticks and leaves later ones alone.
// The iterator must come from this track's own list. Finding no note-off counts as success. The
// list is not sorted again, so after a move its order may no longer follow the times.
Result parseSMF::changeTimeOfNoteOff(u8 trk, u8 note, s64 offset,
                                     CTrk::EvntList::const_iterator after, CSmf& song) const {
  if (trk >= song.getTrkList().size()) return failStep(kNoTrackIndex);
  CTrk* track = song.getTrk(trk);
  if (track == nullptr) return failStep(kNullTrack);
  CTrk::EvntList& list = track->getEvntList();
  // Stepping on from the end iterator would be undefined, so this case returns first.
  if (after == list.end()) return kOk;
  for (auto it = std::next(after); it != list.end(); ++it) {
    CEvnt* evnt = *it;
    u8 status = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    if (evnt == nullptr || failed(evnt->getStatus(status))) return failStep(kEventStatus);
    if (failed(evnt->getPost(d1, d2, d3, d4))) return failStep(kEventData);
    const bool isOff = status == 0x80 || (status == 0x90 && d2 == 0);
    if (!isOff || d1 != note) continue;
    u64 t = 0;
    if (failed(evnt->getTime(t))) return failStep(kEventTime);
    if (offset < 0 && t < static_cast<u64>(-offset)) return failStep(kMoveBeforeZero);
    // A negative offset wraps in the cast and the sum comes out lower: 100 with -30 gives 70. The
    // test above has ruled out a result below 0.
    if (Result r = evnt->setTime(t + static_cast<u64>(offset)); failed(r)) {
      return failStep(kSetEventTime, r);
    }
    return kOk;
  }
  return kOk;
}

// Rescales a tempo event by the ratio of Main A's tempo to the edited one. Events of another kind,
// a tempo event whose size is not 3, and a fixed tempo leave the event unchanged and count as
// success.
Result parseSMF::convTempoByEdited(const _tTempoConvPrm& tempo, CEvnt* evnt) {
  if (evnt == nullptr) return failStep(kNoTempoEvent);
  if (tempo.fixTempo) return kOk;
  u8 status = 0, type = 0;
  u64 size = 0;
  evnt->getStatus(status);
  evnt->getMetaType(type);
  evnt->getSize(size);
  if (status != 0xFF || type != midi::kMetaTempo || size != 3) return kOk;
  // Without both tempos there is no ratio: the song's value stays.
  if (tempo.editTempo <= 0 || tempo.tempoMainA <= 0) return kOk;
  u8 data[3] = {};
  u64 n = 0;
  if (failed(evnt->getData(data, sizeof(data), n))) return failStep(kTempoData);
  const double micros = static_cast<double>((u64{data[0]} << 16) | (u64{data[1]} << 8) | data[2]);
  // The data holds microseconds per quarter, so a lower tempo gives a larger value: 500000 with
  // Main A at 120 and an edited tempo of 100 becomes 600000.
  const double scaled = micros * tempo.tempoMainA / tempo.editTempo;
  // The lower bound avoids a quarter of zero length, the upper one keeps the value within three
  // bytes. Fractions are cut off.
  const u64 value = static_cast<u64>(std::clamp(scaled, 1.0, static_cast<double>(kMaxTempoMicros)));
  const u8 out[3] = {static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                     static_cast<u8>(value)};
  if (failed(evnt->setData(out, sizeof(out)))) return failStep(kSetTempoData);
  return kOk;
}
