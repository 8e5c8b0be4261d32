/*
 * Loads a song file as the engine's document and moves whole documents in and out, so that a
 * failed open can be undone. openSmf sets the current document aside, runs loadSmf on the emptied
 * engine and puts the old one back on failure. loadSmf hands the bytes to readCheckedSong, which
 * parses and validates them; tempos and mixers are then derived from the records this leaves.
 * Failing steps leave their reason in strErr, which neither clear nor swapDocument touches.
 */
#include "core/convert/calvento.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/chord/CSmfAccessor.h"
#include "core/convert/fileIO.h"
#include "core/convert/internal/playableTempo.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/model/midiBytes.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/RegularFile.h"
#include "core/project/StagedFile.h"

namespace {

// The division drops the fraction, which decides the edges of validateSmf's range: 119761
// microseconds give 500 and pass, 119760 give 501 and fail.
u64 bpmOfMicros(u64 microsPerQuarter) {
  // A tempo of 0 is faster than anything; above a minute per beat it is 0.
  if (microsPerQuarter == 0) return ~u64{0};
  if (microsPerQuarter > midi::kMicrosPerMinute) return 0;
  return midi::kMicrosPerMinute / microsPerQuarter;
}

// A song refused for its length alone, be it its notes or a silent tail.
constexpr Result kSongTooLong =
    failStep(parseSMF::kReadRetrack,
             failStep(parseSMF::kSongLength, failStep(seqExtracterUtil::kBeyondLengthLimit)));

// Whether a note of the song sounds in a bar past those a track's note map holds: the track
// check refuses such a song, for its length as the length limit does. Songs with more bars
// than that, but silent past them, open.
bool notesPastMappedBars(const tMasterInfo& master) {
  const std::vector<u64>& bars = master.barLine;
  if (bars.size() <= static_cast<size_t>(CDistributeInfo::kMaxBars)) return false;
  // The size test above makes this index exist: with exactly kMaxBars entries there is no bar past
  // the map.
  const u64 firstUnmapped = bars[CDistributeInfo::kMaxBars];
  const auto pastIt = [firstUnmapped](u64 tick) {
    // All ones is not taken as a tick; as the largest u64 it would otherwise lie past every bar.
    return tick != ~u64{0} && tick >= firstUnmapped;
  };
  return pastIt(master.lastNoteOnTime) || pastIt(master.lastNoteOffTime);
}

}  // namespace

// Members are built in the header's order, so config, styleEnv and anadInfo must stay declared
// before the parsers and the mixer that receive them.
calvento::calvento()
    : smfParser(config, styleEnv), styParser(config, styleEnv), mixerMngr(anadInfo.fabSec) {}

void calvento::clear() {
  fileName.clear();
  smfBuf.clear();
  infoSmf.clear();
  anadInfo.clear();
  anadInfo.fabSec.clear();
  procInfo.clear();
  mixerMngr.init();
  editTempo = 120;
  fixTempo = false;
  tempoMainA = 120;
  smfOrg.initialize();
  smfWrk.initialize();
  smfQnt.initialize();
  smfForPlay.initialize();
  candidate.clear();
  variConvInfo.pairs.clear();
}

// "songs/a.mid" with "read SMF error!" gives "a.mid: read SMF error!". A path ending in a slash,
// or a name without a UTF-8 form, gives the reason alone.
std::string calvento::textNamingFile(const std::wstring& path, const std::string& reason) {
  // The name as it stands, a dot at its end too: "x." is another file than "x".
  const size_t slash = path.rfind(L'/');
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::string utf8 = utf8Path(name).value_or(std::string());
  return utf8.empty() ? reason : utf8 + ": " + reason;
}

// A null text keeps the reason a check has already put in strErr. The backup must come before
// clear, which empties the objects it copies.
Result calvento::failOpen(Result code, const char* text) {
  if (text != nullptr) strErr = text;
  backupSmfDebug();
  clear();
  return code;
}

std::unique_ptr<calvento> calvento::takeDocument() {
  auto kept = std::make_unique<calvento>();
  // The settings travel with the document, so the engine keeps reading with them.
  kept->config = config;
  kept->styleEnv = styleEnv;
  swapDocument(*kept);
  clear();
  return kept;
}

void calvento::putBackDocument(std::unique_ptr<calvento> kept) {
  if (kept) swapDocument(*kept);
}

// A new member that belongs to the document must be added here, or a failed open would not bring
// it back. What is left out, such as strErr and the backups, stays with its engine.
void calvento::swapDocument(calvento& other) {
  using std::swap;
  swap(config, other.config);
  swap(styleEnv, other.styleEnv);
  swap(fileName, other.fileName);
  swap(smfBuf, other.smfBuf);
  swap(infoSmf, other.infoSmf);
  // The style under construction moves inside anadInfo; the mixers stay bound to
  // the same objects, which now hold the other style.
  swap(anadInfo, other.anadInfo);
  swap(procInfo, other.procInfo);
  swap(candidate, other.candidate);
  swap(variConvInfo, other.variConvInfo);
  swap(editTempo, other.editTempo);
  swap(fixTempo, other.fixTempo);
  swap(tempoMainA, other.tempoMainA);
  smfOrg.swap(other.smfOrg);
  smfWrk.swap(other.smfWrk);
  smfQnt.swap(other.smfQnt);
  smfForPlay.swap(other.smfForPlay);
  mixerMngr.swapState(other.mixerMngr);
}

Result calvento::openInPlaceOfDocument(Load load, const std::wstring& path) {
  std::unique_ptr<calvento> kept = takeDocument();
  // On success the old document is destroyed with kept when this returns.
  const Result r = (this->*load)(path);
  // The error text and the copy of the failed state stay for the caller.
  if (failed(r)) {
    putBackDocument(std::move(kept));
    strErr = textNamingFile(path, strErr);
  }
  return r;
}

Result calvento::openSmf(const std::wstring& path) {
  return openInPlaceOfDocument(&calvento::loadSmf, path);
}

Result calvento::loadSmf(const std::wstring& path) {
  strErr.clear();
  RegularFile file = openRegularFile(path);
  if (!file) return failOpen(failStep(kSmfOpenFile), "read SMF error!");

  const fileIO io;
  const u64 size = io.getSize(file.get());
  // Checked before the resize, so an oversized file costs no memory; an empty file is refused here
  // too.
  if (!smfSizeFits(size)) return failOpen(refuseSmfSize(), nullptr);
  smfBuf.resize(size);
  // A short read is as unusable as an empty one.
  if (std::fread(smfBuf.data(), 1, size, file.get()) != size) {
    return failOpen(failStep(kSmfNothingRead), "SMF no size!");
  }
  std::wstring folder, extension, name;
  io.divideFileName(path, folder, extension, name);
  fileName = name;
  file.reset();

  const Result r = readCheckedSong(smfBuf, {smfOrg, smfWrk, smfQnt}, infoSmf, mixerMngr, false);
  if (r) return failOpen(r, nullptr);

  // Only now does the mixer's initial set-up hold the song's tempo, because the read above fills
  // it.
  editTempo = tempoMainA = getInitialTempo();
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
  return kOk;
}

Result calvento::refuseSmfSize() {
  strErr = "read SMF error! (invalid file size)";
  return failStep(kSmfFileSize);
}

Result calvento::readCheckedSong(std::vector<char>& bytes, SongObjects songs, CInfoSmf& info,
                                 ::mixerMngr& mixer, bool freshCheckSetup) {
  // Bytes that did not come through loadSmf have not had its size check, so it is made here for
  // every caller.
  if (!smfSizeFits(bytes.size())) return refuseSmfSize();
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
    strErr = "SMF read error!";
    return failStep(kSmfNotSmf);
  }
  const Result r =
      freshCheckSetup ? smfParser.remakeFromPrj(bytes, songs.org, songs.wrk, songs.qnt, info, mixer)
                      : smfParser.read(bytes, songs.org, songs.wrk, songs.qnt, info, mixer);
  if (failed(r)) {
    // A failed read can still have filled info.master, so its last note times tell a song with too
    // many bars from a damaged one.
    const bool tooLong = r == kSongTooLong || notesPastMappedBars(info.master);
    strErr = tooLong ? "SMF read error! (song too long)" : "SMF read error!";
    return failStep(kSmfReadSong, r);
  }
  const Result v = validateSmf(info);
  return failed(v) ? failStep(kSmfValidate, v) : kOk;
}

Result calvento::validateSmf(const CInfoSmf& info) {
  strErr.clear();
  const tMasterInfo& master = info.master;
  // One comparison tests both ends of 48 to 1920: 47 wraps round to 65535 and fails, 1920 gives
  // 1872 and passes, 1921 gives 1873 and fails.
  if (static_cast<u16>(master.division - 48) >= 1873) {
    strErr = "SMF read error! ( invalid division )";
    return failStep(kSmfDivision);
  }
  u64 lowest = 120;
  u64 highest = 120;
  if (!master.tempo.empty()) {
    // Reversed extremes let the first tempo set both bounds. A song without tempos skips this and
    // counts as 120.
    lowest = ~u64{0};
    highest = 0;
    for (const tTempo& tempo : master.tempo) {
      const u64 bpm = bpmOfMicros(tempo.tempo);
      lowest = std::min(lowest, bpm);
      highest = std::max(highest, bpm);
    }
  }
  if (lowest < 5 || highest > 500) {
    strErr = "SMF read error! ( invalid tempo )";
    return failStep(kSmfTempo);
  }
  std::vector<tTS> meters;
  info.getTimeSignatures(meters);
  for (const tTS& ts : meters) {
    if (ts.numerator < 1 || ts.numerator > 32 || ts.denominator < 2 || ts.denominator > 16) {
      strErr = "SMF read error!( invalid timeSignature )";
      return failStep(kSmfTimeSignature);
    }
  }
  return kOk;
}

s16 calvento::getInitialTempo() const {
  const u64 micros = mixerMngr.initialSetup.tempo.tempo;
  if (micros == 0) return 0;
  return playableBpmOf(micros);
}

void calvento::remakeMixerForSmf() {
  mixerEditorForSmf& mixer = mixerMngr.smfMixer;
  mixer.reset();
  // The track index serves as the MIDI channel below, hence at most 16.
  const size_t tracks = std::min<size_t>(infoSmf.trkInfo.size(), 16);
  for (size_t i = 0; i < tracks; ++i) {
    const mixerChMngr& values = infoSmf.trkInfo[i].mixChMngr;
    const u8 ch = static_cast<u8>(i);
    // 255 marks a value the track does not set, as MIDI data bytes end at 127; a volume of 0 is
    // therefore kept, while 255 becomes 100.
    auto orDefault = [](u8 value, u8 fallback) { return value == 255 ? fallback : value; };
    u8 msb = 0, lsb = 0, program = 0;
    values.getPro(msb, lsb, program);
    // Index 9 is MIDI channel 10, by convention the drums, so its bank defaults to 127 instead of
    // 0.
    mixer.resetCc(ch, 0, orDefault(msb, i == 9 ? 127 : 0));
    mixer.resetCc(ch, 32, orDefault(lsb, 0));
    mixer.resetPro(ch, orDefault(program, 0));
    mixer.resetCc(ch, 7, orDefault(values.getCc(7), 100));
    mixer.resetCc(ch, 10, orDefault(values.getCc(10), 64));
    mixer.resetCc(ch, 91, orDefault(values.getCc(91), 40));
    mixer.resetCc(ch, 93, orDefault(values.getCc(93), 0));
    mixer.resetCc(ch, 94, orDefault(values.getCc(94), 0));
  }
}

void calvento::remakeMixer() {
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
}

// Holds one failed state only; the next failure overwrites it.
void calvento::backupSmfDebug() {
  CSmfAccessor(&backupStyle).copyFrom(smfOrg);
  CSmfAccessor(&backupSmf).copyFrom(smfWrk);
  backupInfoSmf = infoSmf;
}

Result calvento::resetForUndoParseXml() {
  // The one step that can fail runs first, so a failure leaves the analysis and the mixers
  // untouched.
  const Result r = infoSmf.resetForUndoParseXml();
  if (failed(r)) return failStep(kInfoReset, r);
  anadInfo.resetForUndoParseXml();
  mixerMngr.init();
  return kOk;
}

Result calvento::updateProject_StyleEnv_V1_2() {
  // A plain assignment: unlike setStyleEnv, it converts no sections.
  styleEnv = styleEnvPrm{};
  return kOk;
}
