// The master collection of parseSMF: bar lines, meters, keys, tempos, chords,
// markers and the initial set-up, gathered over the merged song.

#include <algorithm>
#include <string>

#include "core/convert/parseSMF.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/barLineIndex.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

// Walks a song already merged into one track once and turns its meta events into the lists of
// tMasterInfo, while the events up to the first sounding note build the initial set-up. The
// checkMaster methods decode the event bytes and append entries stamped with the tick. Bar lines
// are laid as meters arrive, so the events must come in time order. After the walk the last bars
// are added, and the song length and the style meter are then settled from the finished bar lines.
// Part markers and the removal of bank selects are separate walks over a track.
constexpr u64 kNoNoteTime = ~u64{0};

namespace meta {
constexpr u8 kTrackName = 0x03;
constexpr u8 kInstrumentName = 0x04;
constexpr u8 kMarker = 0x06;
constexpr u8 kEndOfTrack = 0x2F;
constexpr u8 kTempo = 0x51;
constexpr u8 kTimeSignature = 0x58;
constexpr u8 kKeySignature = 0x59;
constexpr u8 kSequencerSpecific = 0x7F;
}  // namespace meta

Result readData(const CEvnt& evnt, std::vector<u8>& data) {
  u64 size = 0;
  evnt.getSize(size);
  data.assign(size, 0);
  if (size == 0) return kOk;
  u64 n = 0;
  return evnt.getData(data.data(), data.size(), n);
}

// A meta text up to its first zero byte.
Result readText(const CEvnt& evnt, std::string& text) {
  std::vector<u8> data;
  const Result r = readData(evnt, data);
  if (failed(r)) return r;
  const auto end = std::find(data.begin(), data.end(), u8{0});
  text.assign(data.begin(), end);
  return kOk;
}

// Divides before it multiplies: 6/8 at division 480 is 1920 / 8 * 6 = 1440. A denominator above
// four times the division gives 0, which the callers treat as no meter.
u64 barLength(u16 division, u8 numerator, u8 denominator) {
  if (denominator == 0) return 0;
  return u64{division} * 4 / denominator * numerator;
}

// Appends bar lines from `from` in steps of `length` while `more` holds.
template <typename More>
bool layBars(u64 from, u64 length, std::vector<u64>& barLines, More more) {
  // `length` must not be 0, or the same tick is pushed until the limit stops the loop. Bars
  // already appended stay in the list when this returns false.
  for (u64 bar = from; more(bar); bar += length) {
    if (barLines.size() >= parseSMF::kMaxBarLines) return false;
    barLines.push_back(bar);
  }
  return true;
}

}  // namespace

// The marker's channel is that of the track's first note event, on or off, so the notes are
// searched before the names. A track without notes yields no marker and still succeeds.
Result parseSMF::collectPartMarker(const CTrk* trk, tMasterInfo& master) const {
  enum Step : unsigned { kNoTrackGiven = 1, kNullEvent = 3, kPartMarker = 4 };
  if (trk == nullptr) return failStep(kNoTrackGiven);
  int channel = -1;
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) return failStep(kNullEvent);
    u8 status = 0;
    evnt->getStatus(status);
    if (status == midi::kNoteOn || status == midi::kNoteOff) {
      u8 ch = 0;
      evnt->getCh(ch);
      channel = ch;
      break;
    }
  }
  if (channel < 0) return kOk;
  for (const CEvnt* evnt : trk->getEvntList()) {
    u8 status = 0;
    u8 type = 0;
    evnt->getStatus(status);
    evnt->getMetaType(type);
    if (status != midi::kMeta || (type != meta::kTrackName && type != meta::kInstrumentName)) {
      continue;
    }
    const Result r = checkMasterPartMarker(*evnt, static_cast<u64>(channel), master);
    if (failed(r)) return failStep(kPartMarker, r);
  }
  return kOk;
}

Result parseSMF::checkMasterPartMarker(const CEvnt& evnt, u64 channel, tMasterInfo& master) const {
  enum Step : unsigned { kMarkerText = 1 };
  std::string text;
  const Result r = readText(evnt, text);
  if (failed(r)) return failStep(kMarkerText, r);
  if (text.empty()) return kOk;
  const PartMarker marker(static_cast<s32>(channel), text);
  if (master.partMarker.canPushBack(marker)) master.partMarker.pushBack(marker);
  return kOk;
}

// One flag follows the track: GM On raises it, GM Off or TQ On lowers it, and bank selects met
// while it is up are deleted. A bank select before the first GM On therefore stays.
Result parseSMF::removeBankSelOfGm(CSmf& song) const {
  enum Step : unsigned { kNoFirstTrack = 1, kNullEvent = 2 };
  CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(kNoFirstTrack);
  CTrk::EvntList& list = trk->getEvntList();
  bool gm = false;
  for (auto it = list.begin(); it != list.end();) {
    CEvnt* evnt = *it;
    if (evnt == nullptr) return failStep(kNullEvent);
    const CEvntAccessor access(*evnt);
    if (access.isGmOn()) {
      gm = true;
    } else if (access.isTqOn() || access.isGmOff()) {
      gm = false;
    } else if (gm && access.isBankSel() && it != list.begin()) {
      // The list holds bare pointers, so the event is freed by hand. erase returns the next
      // position, hence the jump past ++it.
      delete evnt;
      it = list.erase(it);
      continue;
    }
    ++it;
  }
  return kOk;
}

Result parseSMF::collectMasterAndIniSetup(CSmf& song, tMasterInfo& master, CSetupData& setup) {
  if (song.getTrkList().size() != 1) return failStep(kCollectNotOneTrack);
  const CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(kCollectNoTrack);

  // Has to precede the loop, because the chase applies the song's events on top of this state.
  setup.resetByTQon();
  u8 numerator = 4;
  u8 denominator = 4;
  u64 previousTsTick = 0;
  u64 firstOn = kNoNoteTime;
  u64 lastOn = kNoNoteTime;
  u64 lastOff = kNoNoteTime;
  bool noteSeen = false;

  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) return failStep(kCollectEventRead);
    u64 t = 0;
    u8 status = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    evnt->getTime(t);
    evnt->getStatus(status);
    evnt->getPost(d1, d2, d3, d4);
    // The set-up in force when the first note sounds, that note included.
    if (!noteSeen) {
      const Result r = infoCommonDecorator::updateChaseEvnt(*evnt, setup);
      if (failed(r)) return failStep(kCollectChase, r);
    }
    // A note-on with velocity 0 counts as a note-off in MIDI, so it moves lastOff and does not end
    // the chase.
    if (status == midi::kNoteOn && d2 > 0) {
      if (!noteSeen) firstOn = t;
      noteSeen = true;
      lastOn = lastOn == kNoNoteTime ? t : std::max(lastOn, t);
    } else if (status == midi::kNoteOff || status == midi::kNoteOn) {
      lastOff = lastOff == kNoNoteTime ? t : std::max(lastOff, t);
    }
    if (status != midi::kMeta) continue;
    u8 type = 0;
    evnt->getMetaType(type);
    Result r = kOk;
    switch (type) {
      case meta::kMarker:
        r = checkMasterAllMarker(*evnt, t, master);
        if (failed(r)) return failStep(kCollectAllMarker, r);
        r = checkMasterSecMarker(*evnt, t, master);
        if (failed(r)) return failStep(kCollectSecMarker, r);
        break;
      case meta::kEndOfTrack:
        master.songLength = std::max(master.songLength, t);
        break;
      case meta::kTempo:
        r = checkMasterTempo(*evnt, t, master);
        if (failed(r)) return failStep(kCollectTempo, r);
        break;
      case meta::kTimeSignature:
        r = checkMasterTS(*evnt, t, previousTsTick, master, numerator, denominator);
        if (failed(r)) return failStep(kCollectTimeSignature, r);
        // Set only after the call, because checkMasterTS lays the old meter's bars from the
        // previous value.
        previousTsTick = t;
        break;
      case meta::kKeySignature: {
        u8 key = 0, mode = 0;
        r = checkMasterKS(*evnt, t, master, key, mode);
        if (failed(r)) return failStep(kCollectKeySignature, r);
        break;
      }
      case meta::kSequencerSpecific:
        r = checkMasterChord(*evnt, t, master);
        if (failed(r)) return failStep(kCollectChord, r);
        break;
      default:
        break;
    }
  }
  master.firstNoteOnTime = firstOn;
  master.lastNoteOnTime = lastOn;
  master.lastNoteOffTime = lastOff;

  // Bars of the last meter run two bars past the end, then the song ends on a bar line.
  const u64 length = barLength(master.division, numerator, denominator);
  if (length == 0) return failStep(kCollectTimeSignature, failStep(kNoMeter));
  // At division 480 in 4/4 a bar is 1920 ticks. A length of 4000 gives the limit 7840, the bars
  // run from 0 to 7680, and 7680 becomes the song length.
  const u64 limit = master.songLength + 2 * length;
  if (!layBars(previousTsTick, length, master.barLine, [&](u64 bar) { return bar <= limit; })) {
    return failStep(kTooManyBars);
  }
  if (!master.barLine.empty()) master.songLength = master.barLine.back();

  updateStyleMeter(master.ts, master.barLine, master.firstNoteOnTime, setup);

  // The key in force at the first note-on; C major when none is yet.
  u8 songKey = 0;
  for (const tKS& ks : master.ks) {
    // Without a sounding note firstNoteOnTime is the largest u64, so the last key in the list
    // wins. Minor keys sit 12 above major ones: A minor is 9 + 12 = 21.
    if (ks.time <= master.firstNoteOnTime)
      songKey = static_cast<u8>(ks.key + (ks.mode != 0 ? 12 : 0));
  }
  config_.songKey = songKey;
  return kOk;
}

// Lays the bars of the meter that is ending, from previousTsTick up to but not including tick, and
// only then replaces numerator and denominator. With 4/4 at division 480 and a change at 3000,
// bars 0 and 1920 are laid and the next meter starts its own at 3000. Two meters on one tick lay
// no bar in between, yet both enter master.ts.
Result parseSMF::checkMasterTS(const CEvnt& evnt, u64 tick, u64& previousTsTick,
                               tMasterInfo& master, u8& numerator, u8& denominator) const {
  const u64 length = barLength(master.division, numerator, denominator);
  if (numerator == 0 || denominator == 0 || length == 0) return failStep(kNoMeter);
  // Each meter starts its own bars, even where the previous one's bars do not end there.
  if (!layBars(previousTsTick, length, master.barLine, [&](u64 bar) { return bar < tick; })) {
    return failStep(kMeterBarsTooMany);
  }
  std::vector<u8> data;
  const Result r = readData(evnt, data);
  if (failed(r)) return failStep(kMetaData, r);
  if (data.size() != 4) return kOk;
  const u8 exponent = data[1];
  // The denominator comes as a power of two: 3 means 8. From 8 on, the shift gives 256 or more,
  // which does not fit a u8.
  if (data[0] == 0 || exponent >= 8) return failStep(kBadMeter);
  numerator = data[0];
  denominator = static_cast<u8>(1u << exponent);
  master.ts.push_back({tick, numerator, denominator});
  return kOk;
}

Result parseSMF::checkMasterKS(const CEvnt& evnt, u64 tick, tMasterInfo& master, u8& key,
                               u8& mode) const {
  std::vector<u8> data;
  const Result r = readData(evnt, data);
  if (failed(r)) return failStep(kMetaData, r);
  if (data.size() != 2) return kOk;
  const int sharps = static_cast<s8>(data[0]);
  if (sharps < -7 || sharps > 7) return failStep(kSharpsOutOfRange);
  // Along the circle of fifths; the relative minor lies a minor third below.
  int tonic = ((7 * sharps) % 12 + 12) % 12;
  if (data[1] == 1) tonic = (tonic + 9) % 12;
  key = static_cast<u8>(tonic);
  mode = data[1];
  master.ks.push_back({tick, key, mode});
  return kOk;
}

Result parseSMF::checkMasterTempo(const CEvnt& evnt, u64 tick, tMasterInfo& master) const {
  std::vector<u8> data;
  const Result r = readData(evnt, data);
  if (failed(r)) return failStep(kMetaData, r);
  if (data.size() != 3) return kOk;
  // Big-endian microseconds per quarter note: 07 A1 20 is 500000, or 120 BPM.
  master.tempo.push_back({tick, u64{data[0]} << 16 | u64{data[1]} << 8 | data[2]});
  return kOk;
}

Result parseSMF::checkMasterChord(const CEvnt& evnt, u64 tick, tMasterInfo& master) const {
  std::vector<u8> data;
  const Result r = readData(evnt, data);
  if (failed(r)) return failStep(kMetaData, r);
  // Sequencer-specific events may carry anything, so other sizes or beginnings are passed over
  // with kOk instead of failing the song.
  if (data.size() != 7 || data[0] != 0x43 || data[1] != 0x7B || data[2] != 0x01) return kOk;
  tChord chord;
  chord.time = tick;
  chord.root = data[3];
  chord.type = data[4];
  chord.bassRoot = data[5];
  chord.bassType = data[6];
  master.chord.push_back(chord);
  return kOk;
}

Result parseSMF::checkMasterAllMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const {
  std::string text;
  const Result r = readText(evnt, text);
  if (failed(r)) return failStep(kMetaData, r);
  master.allMarker.push_back({tick, text});
  return kOk;
}

Result parseSMF::checkMasterSecMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const {
  std::string text;
  const Result r = readText(evnt, text);
  if (failed(r)) return failStep(kMetaData, r);
  if (text.empty()) return kOk;
  const SectionMarker marker(static_cast<u32>(tick), std::string_view(text));
  if (marker.type != SectionMarker::kNone) master.sectionMarker.pushBack(marker);
  return kOk;
}

// Settles which of several meters the style takes. The set-up's own meter stays if it lasts more
// than one bar somewhere or is the last one. Otherwise the last meter is taken when it starts
// after the first note, unless another meter after that note is shorter than two bars; then
// nothing changes. One bar of 4/4 followed by 3/4 to the end, with notes from tick 0, gives 3/4.
void parseSMF::updateStyleMeter(const std::vector<tTS>& ts, const std::vector<u64>& barLines,
                                u64 firstNoteOn, CSetupData& setup) const {
  if (ts.size() < 2) return;
  const size_t last = ts.size() - 1;
  const BarLineIndex bars(barLines);
  // Reads ts[i + 1], so `i` must be below `last`; both loops test for that first.
  auto barsOf = [&](size_t i) {
    const u64 from = bars.barAt(ts[i].time);
    const u64 to = bars.barAt(ts[i + 1].time);
    return to > from ? to - from : 0;
  };
  for (size_t i = 0; i <= last; ++i) {
    if (ts[i].numerator != setup.ts.numerator || ts[i].denominator != setup.ts.denominator) {
      continue;
    }
    if (i == last || barsOf(i) > 1) return;
  }
  const tTS* taken = nullptr;
  for (size_t i = 0; i <= last; ++i) {
    if (ts[i].time <= firstNoteOn) continue;
    if (i == last) {
      taken = &ts[i];
      break;
    }
    if (barsOf(i) < 2) return;
  }
  // Reached when no meter starts after the first note, which includes a song without notes.
  if (taken == nullptr) taken = &ts[1];
  setup.ts = *taken;
}
