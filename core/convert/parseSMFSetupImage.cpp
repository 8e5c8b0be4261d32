// The events synthesised at the head of the style and of each section, so that
// any section can start the accompaniment on its own.

#include <memory>
#include <new>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/internal/playableTempo.h"
#include "core/convert/parseSMF.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/tQntData.h"

namespace {

// Builds the events that bring a tone generator into a known state: a one-track image for the head
// of the style, and set-ups for the sections. makeInitialSetupImage creates the track, has the
// fixed header and then the style-change block written to it, and closes it on a bar line. Both
// blocks advance one shared tick, so the order of the calls is also the order in time. The same
// `written` set-up travels with the track through the insert calls. Sections get their master
// events at tick 0 and their channel set-up from makeSectionSetup, one channel per call.
constexpr u64 kDefaultTempoMicros = 500000;
constexpr u8 kInitialSetupSection = 20;
constexpr u8 kNoPartForSetup = 16;
constexpr u64 kAfterProgramsTicks = 10;

// Beats per minute to microseconds per quarter, halves up. No tempo is 120 BPM.
u64 microsOfBpm(s64 bpm) {
  if (bpm <= 0) return kDefaultTempoMicros;
  const u64 b = static_cast<u64>(bpm);
  // Half the divisor is added first to round: 90 BPM gives 60000045 / 90 = 666667, where plain
  // division would drop to 666666.
  return (midi::kMicrosPerMinute + b / 2) / b;
}

}  // namespace

Result parseSMF::makeInitialSetupImage(bool flag, bool qlf1Marker,
                                       const extractSectionPassingPrm& pass,
                                       const tMasterInfo& master, s16 editTempo, mixerMngr& mixer,
                                       CSmf& out) {
  enum Step : unsigned { kNewTrack = 1, kHeaderFix = 2, kStyleChange = 3, kEndOfTrack = 4 };
  u64 tick = 0;
  CSetupData written(true);
  const CSetupData reference = mixer.getInitialSetupAffectSmfMixer();

  out.initialize();
  CHead head = out.getHead();
  head.format = 0;
  head.numTrks = 1;
  head.division = master.division;
  if (Result r = out.setHead(head); failed(r)) return failStep(kNewTrack, r);
  std::unique_ptr<CTrk> owned(new (std::nothrow) CTrk);
  // The unique_ptr frees the track if addTrk refuses it. Once accepted it belongs to the song, so
  // the pointer must be released.
  if (!owned || failed(out.addTrk(owned.get()))) return failStep(kNewTrack);
  CTrk* trk = owned.release();

  const bool qlf1 = (styleEnv_.QlfVersion == 0 && pass.forExport) || qlf1Marker;
  Result r = makeInitialSetupImageHeaderFix(qlf1, reference, master, editTempo, trk, written, tick);
  if (failed(r)) return failStep(kHeaderFix, r);
  r = makeInitialSetupImageAsStyleChange(pass.forExport, master, flag ? 0 : 2, mixer, trk, written,
                                         tick);
  if (failed(r)) return failStep(kStyleChange, r);

  // The image lasts at least one bar and ends on a bar line.
  const tTS& ts = reference.ts;
  const u64 bar =
      ts.denominator == 0 ? 0 : u64{master.division} * 4 / ts.denominator * ts.numerator;
  // The next step divides by `bar`, so a meter without a length has to stop here.
  if (bar == 0) return failStep(kEndOfTrack);
  // Rounds up strictly: with a bar of 1920, tick 700 ends at 1920, but tick 1920 ends at 3840.
  r = infoCommonDecorator::insertEOT((tick / bar + 1) * bar, trk, written);
  if (failed(r)) return failStep(kEndOfTrack, r);
  return kOk;
}

// Writes everything at the incoming tick and moves it only after GM On, which gives the reset time
// to act before the style-change block sends TQ On. The tempo written is the edited one, not the
// song's.
Result parseSMF::makeInitialSetupImageHeaderFix(bool qlf1Marker, const CSetupData& reference,
                                                const tMasterInfo& master, s16 editTempo, CTrk* trk,
                                                CSetupData& written, u64& tick) {
  enum Step : unsigned {
    kNoTrack = 1,
    kTimeSignature = 2,
    kTempo = 3,
    kFormatMarker = 5,
    kSequenceName = 6,
    kSetupMarker = 7,
    kGmOn = 8,
  };
  if (trk == nullptr) return failStep(kNoTrack);
  using icd = infoCommonDecorator;
  if (Result r = icd::insertTimeSignature(reference.ts, tick, trk, written); failed(r)) {
    return failStep(kTimeSignature, r);
  }
  const tTempo tempo{0, microsOfBpm(editTempo)};
  if (Result r = icd::insertTempo(tempo, tick, 1.0, trk, written); failed(r)) {
    return failStep(kTempo, r);
  }
  if (Result r = icd::insertMarker(qlf1Marker ? "QLF1" : "QLF2", tick, trk, written); failed(r)) {
    return failStep(kFormatMarker, r);
  }
  if (Result r = icd::insertSeqName("Sequence Name", tick, trk, written); failed(r)) {
    return failStep(kSequenceName, r);
  }
  if (Result r = icd::insertMarker("SInt", tick, trk, written); failed(r)) {
    return failStep(kSetupMarker, r);
  }
  if (Result r = icd::insertGMon(tick, trk, written); failed(r)) return failStep(kGmOn, r);
  tick += get50msecTick(master.division, reference.tempo.tempo);
  return kOk;
}

// The order matters: TQ On resets the tone generator, so it has to come before the values it would
// wipe out. After a pause come the programs, then effects, multi-part and drum parameters, and the
// other short messages last. `tick` runs on from step to step and back to the caller.
Result parseSMF::makeInitialSetupImageAsStyleChange(bool forExport, const tMasterInfo& master,
                                                    u64 spacing, mixerMngr& mixer, CTrk* trk,
                                                    CSetupData& written, u64& tick) {
  enum Step : unsigned {
    kNoTrack = 1,
    kToneGeneratorOn = 1,
    kPrograms = 2,
    kDsp = 3,
    kInsertion = 4,
    kReverb = 5,
    kChorus = 6,
    kMultiPart = 7,
    kDrumInstruments = 8,
    kShortMessages = 9,
  };
  if (trk == nullptr) return failStep(kNoTrack);
  using icd = infoCommonDecorator;
  if (Result r = icd::insertTQon(tick, trk, written); failed(r))
    return failStep(kToneGeneratorOn, r);
  tick += get50msecTick(master.division, mixer.initialSetup.tempo.tempo);

  CSetupData afterTqOn(true);
  // Gives the baseline the state that TQ On leaves behind, so the inserts below start from that
  // and not from a fresh CSetupData.
  afterTqOn.resetByTQon();
  const CSetupData& song = mixer.initialSetup;
  for (u8 ch = 0; ch < CSetupData::kChannels; ++ch) {
    // Taken modulo 8 the part names no style part, so the mixer keeps the song's own bank
    // and program here; the edited voices go out with each section's set-up.
    u8 part = kNoPartForSetup;
    if (!mixer.chPartConv.getValidAsgnForCh(ch, part) || part >= kNoPartForSetup) {
      part = kNoPartForSetup;
    } else {
      // Part 10 becomes 2. The value 16 must bypass this step, since 16 % 8 is 0 and would no
      // longer mean "no part".
      part %= 8;
    }
    const Result r =
        icd::insertInitialSetupShortMessagePgOnly(forExport, kInitialSetupSection, afterTqOn, song,
                                                  ch, spacing, part, mixer, trk, written, tick);
    if (failed(r)) return failStep(kPrograms, r);
  }
  // Keeps the parameter messages clear of the program changes even when `spacing` is 0.
  tick += kAfterProgramsTicks;
  if (Result r = icd::insertTqParamChangeDspForInitial(spacing, mixer, trk, written, tick);
      failed(r)) {
    return failStep(kDsp, r);
  }
  if (Result r = icd::insertTqParamChangeInsForInitial(spacing, mixer, trk, written, tick);
      failed(r)) {
    return failStep(kInsertion, r);
  }
  if (Result r = icd::insertTqParamChangeRev(song, spacing, trk, written, tick); failed(r)) {
    return failStep(kReverb, r);
  }
  if (Result r = icd::insertTqParamChangeCho(song, spacing, trk, written, tick); failed(r)) {
    return failStep(kChorus, r);
  }
  if (Result r = icd::insertTqParamChangeMultiForInitial(spacing, mixer, trk, written, tick);
      failed(r)) {
    return failStep(kMultiPart, r);
  }
  if (Result r = icd::insertTqParamChangeDrumInst(song, spacing, trk, written, tick); failed(r)) {
    return failStep(kDrumInstruments, r);
  }
  for (u8 ch = 0; ch < CSetupData::kChannels; ++ch) {
    // The set-up section also stands in as the channel's last section, where makeSectionSetup
    // passes pass.lastSectionOfCh[ch].
    const Result r = icd::insertInitialSetupShortMessage(
        forExport, kInitialSetupSection, afterTqOn, song, ch, spacing, kNoPartForSetup,
        kInitialSetupSection, mixer, trk, written, tick);
    if (failed(r)) return failStep(kShortMessages, r);
  }
  return kOk;
}

// Places all its events at tick 0. A meter is written only when the sections' beats differ, and a
// chord only when the chase holds one, while the key goes out on every call.
Result parseSMF::makeMasterEventForFirstTrack(const CSetupData& chase, bool isMainA,
                                              mixerMngr& mixer, CTrk* trk, CSetupData& written,
                                              _tTempoConvPrm& tempo, const tTS& sectionTs) {
  enum Step : unsigned { kTimeSignature = 1, kChord = 2, kKeySignature = 3, kTempo = 4 };
  using icd = infoCommonDecorator;
  if (!SectionBeatAccessor(mixer.fabSec, mixer.initialSetup).areAllBeatsEqual()) {
    if (Result r = icd::insertTimeSignature(sectionTs, 0, trk, written); failed(r)) {
      return failStep(kTimeSignature, r);
    }
  }
  if (chase.chord.type != kChordTypeNone) {
    if (Result r = icd::insertChord(chase.chord, 0, trk, written); failed(r)) {
      return failStep(kChord, r);
    }
  }
  if (Result r = icd::insertKeySignature(chase.ks, 0, trk, written); failed(r)) {
    return failStep(kKeySignature, r);
  }
  if (!tempo.fixTempo) {
    if (Result r = icd::insertTempo(chase.tempo, 0, 1.0, trk, written); failed(r)) {
      return failStep(kTempo, r);
    }
  }
  // Runs whatever fixTempo says, so tempoMainA is filled even when no tempo event is written. A
  // tempo of 0 leaves it as it was.
  if (isMainA && chase.tempo.tempo != 0) {
    const u64 micros = chase.tempo.tempo;
    tempo.tempoMainA = playableBpmOf(micros);
  }
  return kOk;
}

// `tick` is a copy, so the caller's position does not move and the channels can share one start.
// `reference` and `current` stand where the initial image passes the state after TQ On and the
// song's set-up. A section needs a call for channel 0, or its effect blocks are not written.
Result parseSMF::makeSectionSetup(bool forExport, u8 sectionNo, const CSetupData& reference,
                                  const CSetupData& current, u8 ch, u64 tick, u8 part,
                                  mixerMngr& mixer, CTrk* trk, extractSectionPassingPrm& pass) {
  enum Step : unsigned {
    kNoChannel = 1,
    kPrograms = 1,
    kDsp = 2,
    kInsertion = 3,
    kMultiPart = 4,
    kShortMessages = 5,
  };
  using icd = infoCommonDecorator;
  if (ch >= CSetupData::kChannels) return failStep(kNoChannel);
  CSetupData& written = pass.setup;
  if (Result r = icd::insertInitialSetupShortMessagePgOnly(forExport, sectionNo, reference, current,
                                                           ch, 0, part, mixer, trk, written, tick);
      failed(r)) {
    return failStep(kPrograms, r);
  }
  // The effect blocks belong to the whole tone generator: channel 0 carries them.
  if (ch == 0) {
    if (Result r = icd::insertTqParamChangeDspForSection(reference, current, 0, trk, written, tick);
        failed(r)) {
      return failStep(kDsp, r);
    }
    if (Result r = icd::insertTqParamChangeInsForSection(reference, current, 0, trk, written, tick);
        failed(r)) {
      return failStep(kInsertion, r);
    }
    if (Result r = icd::insertTqParamChangeMultiForSection(reference, current, 0, mixer.chPartConv,
                                                           trk, written, tick);
        failed(r)) {
      return failStep(kMultiPart, r);
    }
  }
  if (Result r =
          icd::insertInitialSetupShortMessage(forExport, sectionNo, reference, current, ch, 0, part,
                                              pass.lastSectionOfCh[ch], mixer, trk, written, tick);
      failed(r)) {
    return failStep(kShortMessages, r);
  }
  // Updated last, since the call above needs the number of the section before. After a failure the
  // old number stays.
  pass.lastSectionOfCh[ch] = sectionNo;
  return kOk;
}

// Appends to `out` without clearing it. The pointers refer to the song's own events, so the list
// is valid only while those events live.
Result parseSMF::makeChSysExListForSectionRegion(const CSmf& song, u64 from, u64 to,
                                                 std::list<const CEvnt*>& out) const {
  enum Step : unsigned { kNullEvent = 1 };
  const CTrk* first = song.getTrk(0);
  if (first == nullptr) return kOk;
  for (const CEvnt* evnt : first->getEvntList()) {
    if (evnt == nullptr) return failStep(kNullEvent);
    u64 t = 0;
    evnt->getTime(t);
    // Both ends are included: for regions 0 to 1920 and 1920 to 3840, an event at 1920 is listed
    // in both.
    if (t >= from && t <= to && isProperChSysEx(*evnt)) out.push_back(evnt);
  }
  return kOk;
}
