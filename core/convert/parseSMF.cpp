/*
 * Turns song bytes into a normalised song, a working copy that follows the user's quantise switch
 * and a second copy that is quantised regardless, then checks the tracks. Both entry points run
 * readWithSetup and differ in the set-up state handed to that check. The order matters: the master
 * data is collected while the events lie in one merged track, and the copies are made from the
 * song once it is separated again.
 */
#include "core/convert/parseSMF.h"

#include <algorithm>

#include "core/chord/CSmfAccessor.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/convert/progress.h"
#include "core/convert/quantize.h"
#include "core/convert/seqExtracterUtil.h"

parseSMF::parseSMF(CalventoConfig& config, styleEnvPrm& styleEnv)
    : config_(config), styleEnv_(styleEnv) {}

Result parseSMF::read(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                      CInfoSmf& info, mixerMngr& mixer) {
  return readWithSetup(bytes, song, workSong, qntSong, info, mixer, false);
}

Result parseSMF::remakeFromPrj(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                               CInfoSmf& info, mixerMngr& mixer) {
  return readWithSetup(bytes, song, workSong, qntSong, info, mixer, true);
}

Result parseSMF::readWithSetup(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                               CInfoSmf& info, mixerMngr& mixer, bool freshCheckSetup) {
  // The collection fills this set-up later, so values of the song read before must be gone first.
  mixer.initialSetup.resetForNewSmf();
  song.initialize();
  Result r = song.load(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
  if (failed(r)) return failStep(kReadLoad, r);
  // Every road in clamps the division, a stored project's song included: the
  // analysers divide by it and size their tables from it.
  r = CSmfAccessor(&song).remakeDivision();
  if (failed(r)) return failStep(kReadDivision, r);

  info.master.clear();
  // Taken after remakeDivision, so the master information carries the clamped value.
  info.master.division = static_cast<u16>(song.getHead().division);
  r = retrackAndCollectMasterAndIniSetup(true, song, info.master, mixer.initialSetup);
  if (failed(r)) return failStep(kReadRetrack, r);
  r = reform(info, song, workSong, qntSong);
  if (failed(r)) return failStep(kReadReform, r);

  const CSetupData checkSetup = freshCheckSetup ? CSetupData(true) : mixer.initialSetup;
  r = checkerTrkInfo(config_).checkTrkInfo(song, 1, checkSetup, info.master, 0,
                                           checkerTrkInfo::kDecideAtri, info.trkInfo);
  if (failed(r)) return failStep(kReadTrackCheck, r);
  mixer.makeSectionSetup();
  return kOk;
}

Result parseSMF::retrackAndCollectMasterAndIniSetup(bool collect, CSmf& song, tMasterInfo& master,
                                                    CSetupData& setup) {
  // Part markers are gathered per source track, which has to happen before the merge puts the
  // events into one track.
  if (song.getHead().format == 1) {
    for (const CTrk* trk : song.getTrkList()) {
      if (trk == nullptr) return failStep(kNullSourceTrack);
      collectPartMarker(trk, master);
    }
  }
  Result r = song.mergeTrk();
  if (failed(r)) return failStep(kMergeTracks, r);
  // Runs ahead of the collection, so the bank selects it drops do not reach the initial set-up.
  r = removeBankSelOfGm(song);
  if (failed(r)) return failStep(kBankSelect, r);
  if (collect) {
    r = collectMasterAndIniSetup(song, master, setup);
    if (failed(r)) return failStep(kCollectMaster, r);
  }
  r = seqExtracterUtil().checkSumDeltaTimeLimit(config_, master, song);
  if (failed(r)) return failStep(kSongLength, r);
  r = song.separateTrk();
  if (failed(r)) return failStep(kSeparateTracks, r);
  r = seqExtracterUtil().removeZeroLengthNote(song);
  if (failed(r)) return failStep(kZeroLengthNotes, r);
  // Editing a copy of the head keeps its other fields, the division among them.
  CHead head = song.getHead();
  head.format = 1;
  head.numTrks = 16;
  r = song.setHead(head);
  if (failed(r)) return failStep(kFormat1Head, r);
  return kOk;
}

Result parseSMF::reform(CInfoSmf& info, const CSmf& song, CSmf& workSong, CSmf& qntSong) {
  enum Step : unsigned {
    kWorkSong = 1,
    kQuantisedSong = 2,
    kWorkSongZeroLength = 5,
    kQuantisedSongZeroLength = 6,
  };
  updateProgress();
  u8 offsetRatio = 1;
  const u8 length =
      quantize().getQuantizeBaseIndex(song, info.master, config_.qntData, offsetRatio);
  // The estimate goes into the configuration, so both doQuantize calls below work on the same
  // grid.
  config_.qntData.qntLen = length;
  config_.qntData.qntOffsetRatio = offsetRatio;
  updateProgress();

  Result r = quantize().doQuantize(song, workSong, info.master, config_.qntData);
  if (failed(r)) return failStep(kWorkSong, r);
  // Forcing the switch on a copy leaves the user's own setting in config_ untouched.
  tQntData forced = config_.qntData;
  forced.qntEnable = true;
  r = quantize().doQuantize(song, qntSong, info.master, forced);
  if (failed(r)) return failStep(kQuantisedSong, r);
  updateProgress();

  // The retrack step already cleared such notes from song, so those removed here arise from
  // quantising.
  r = seqExtracterUtil().removeZeroLengthNote(workSong);
  if (failed(r)) return failStep(kWorkSongZeroLength, r);
  r = seqExtracterUtil().removeZeroLengthNote(qntSong);
  if (failed(r)) return failStep(kQuantisedSongZeroLength, r);
  updateProgress();
  return kOk;
}
