// The analysis run: from an opened song to a first proposal of the style.

#include <algorithm>
#include <vector>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/analysis/analyzeSMF.h"
#include "core/chord/CSmfWrapper.h"
#include "core/convert/calvento.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/convert/progress.h"
#include "core/model/tQntData.h"

namespace {

// Steps of postProcAssignStylePart.
enum PostStep : unsigned { kPlayableSong = 3 };

constexpr u64 kUsePartMarkers = 0x400;
constexpr u64 kRunFlags = 0x21;
constexpr int kSectionSongs = 20;

}  // namespace

// The steps build on each other: the meter is fixed, the song analysed, sections extracted, parts
// assigned, then part parameters and mixers fitted. A failure stops the run at that step, and the
// returned code wraps the inner result where there is one.
Result calvento::analyzeSmf(u64 flags, bool estimateMelody) {
  const checkerTrkInfo checker(config);
  strErr.clear();
  updateProgress();
  // The early returns share this path. backupSmfDebug has to run before clear, so that it still
  // sees the state the failed step left behind.
  const auto fail = [this](Result code, const char* text) {
    strErr = text;
    backupSmfDebug();
    clear();
    return code;
  };
  if (smfWrk.getTrkList().empty()) return fail(failStep(kAnalyzeNoSong), "no file is specified!");

  updateProgress();
  anadInfo.fabSec.clear();
  if (estimateMelody) {
    const Result r = checker.estimateMelodyPart(infoSmf.trkInfo);
    if (failed(r)) return fail(failStep(kAnalyzeMelody, r), "Melody Part estimation failed!");
  }
  const u16 qntBase = getQntBase(infoSmf.master.division, static_cast<u8>(config.qntData.qntLen));
  // The meter is read before analyzeSMF gets anadInfo and is written to all sections afterwards,
  // so that extraction works with one meter throughout.
  const tTS ts = SectionBeatAccessor(anadInfo.fabSec, mixerMngr.initialSetup).getAllModeBeat();
  analyzeSMF(smfWrk, infoSmf, anadInfo, candidate, config.sys, ts, flags, qntBase / 2, styleEnv);

  extractSectionPassingPrm pass;
  pass.smallFill = styleEnv.FillAcmp == 1;
  pass.resetForBuild();
  _tTempoConvPrm tempo{.fixTempo = fixTempo, .editTempo = editTempo, .tempoMainA = tempoMainA};
  SectionBeatAccessor(anadInfo.fabSec, mixerMngr.initialSetup).setAllBeats(ts);
  // The section songs only carry the evaluation: the style image is built anew later.
  std::vector<CSmf> sectionSongs(kSectionSongs);
  // Extraction gets the caller's flags with the kRunFlags bits added, whereas analyzeSMF above and
  // the marker test below use them unchanged.
  Result r = smfParser.extractAndEvaAtri(true, smfOrg, 1, infoSmf, flags | kRunFlags, sectionSongs,
                                         mixerMngr, anadInfo.fabSec, pass, tempo);
  if (failed(r)) return fail(failStep(kAnalyzeExtraction, r), "analyzing failed!");
  // The tempo goes through a local struct, so the member changes only once extraction has
  // succeeded.
  tempoMainA = tempo.tempoMainA;

  updateProgress();
  // The flag alone is not enough: a song without part markers is assigned as if the flag were not
  // set.
  const bool fromMarker = (flags & kUsePartMarkers) != 0 && infoSmf.master.partMarker.isExist();
  r = assignStylePart(fromMarker, styleEnv, anadInfo.fabSec, mixerMngr);
  if (failed(r)) return fail(failStep(kAnalyzeAssignment, r), "analyzing failed!");
  updateProgress();
  r = postProcAssignStylePart(false, anadInfo.fabSec);
  if (failed(r)) return fail(failStep(kAnalyzePartParam, r), "analyzing failed!");
  makeDefaultVariConvInfo();
  updateProgress();
  return kOk;
}

// Part parameters come first, then both mixers, and the playable song last. A failure of the first
// step is passed on as it is, while one of the last is wrapped in kPlayableSong.
Result calvento::postProcAssignStylePart(bool /*unused*/, CFabricateSec& style) {
  if (Result r = accommodatePartParamAll(style); failed(r)) return r;
  remakeMixerForSmf();
  mixerMngr.remakeForStyle();
  const Result r = CSmfWrapper(smfWrk).makeSmfForPlay(smfForPlay);
  return failed(r) ? failStep(kPlayableSong, r) : kOk;
}

Result calvento::remakeStyleMixerAsRetainEditValue(::mixerMngr& mixer) {
  return mixer.remakeStyleMixerAsRetainEditValue();
}

Result calvento::updateTsForSecAll(const tTS& ts) {
  SectionBeatAccessor(anadInfo.fabSec, mixerMngr.initialSetup).setAllBeats(ts);
  return kOk;
}

Result calvento::updateProcInfo(int index, u8 value) {
  strErr.clear();
  // The sign is tested before the cast, because -1 as size_t would be a huge index. With four
  // entries, 3 is the last index accepted.
  if (index < 0 || static_cast<size_t>(index) >= procInfo.size()) {
    strErr = "set parameter failed!";
    return failStep(kNoProcEntry);
  }
  procInfo[static_cast<size_t>(index)].value = value;
  return kOk;
}

// Returns the largest end time among the tracks, or 0 if none has events. Tracks ending at 960 and
// 1920 give 1920.
u64 calvento::getLastTime() const {
  u64 last = 0;
  for (const CTrk* trk : smfWrk.getTrkList()) {
    if (trk == nullptr || trk->getEvntList().empty()) continue;
    u64 t = 0;
    if (failed(trk->getLastTime(t))) break;
    last = std::max(last, t);
  }
  return last;
}
