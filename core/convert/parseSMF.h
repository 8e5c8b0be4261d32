#pragma once

// The song reader of the conversion core: turns the bytes of a Standard MIDI File
// into the normalised song (one track per channel), its two quantised working
// copies, the master information, the initial set-up and the per-track records.
// The section extraction of the same class comes with the analysis run.

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tMasterInfo.h"

class parseSMF {
 public:
  // Bars beyond this are refused: a far End-of-Track or time signature would
  // otherwise lay bar lines until memory runs out.
  static constexpr size_t kMaxBarLines = size_t{1} << 20;

  parseSMF(CalventoConfig& config, styleEnvPrm& styleEnv);
  virtual ~parseSMF() = default;

  // Codes: 1 load, 6 division, 3 normalising and collecting, 4 quantising,
  // 5 per-track check. What was filled before a failure stays.
  virtual Result read(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                      CInfoSmf& info, mixerMngr& mixer);
  // The same for the song bytes of an older binary project; the per-track check
  // starts from a fresh set-up state.
  virtual Result remakeFromPrj(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                               CInfoSmf& info, mixerMngr& mixer);
  // Rebuilds only the three songs of an XML project; the stored master
  // information and set-up state stay. Codes: 1 load, 4 division, 2 normalising, 3 quantising.
  virtual Result remakeFromXmlPrj(std::vector<char>& bytes, const CInfoSmf& info,
                                  const CSetupData& setup, CSmf& song, CSmf& workSong,
                                  CSmf& qntSong);

  // Normalises the song in place to format 1 with 16 channel tracks, collecting
  // the master information on the way when asked.
  Result retrackAndCollectMasterAndIniSetup(bool collect, CSmf& song, tMasterInfo& master,
                                            CSetupData& setup);
  // Estimates the quantise grid into the configuration and builds the two
  // quantised copies. Ticks four progress steps.
  Result reform(CInfoSmf& info, const CSmf& song, CSmf& workSong, CSmf& qntSong);

  Result collectPartMarker(const CTrk* trk, tMasterInfo& master) const;
  Result checkMasterPartMarker(const CEvnt& evnt, u64 channel, tMasterInfo& master) const;
  // Drops bank selects while General MIDI is on (never the track's first event).
  Result removeBankSelOfGm(CSmf& song) const;
  // The master collection over the merged one-track song.
  Result collectMasterAndIniSetup(CSmf& song, tMasterInfo& master, CSetupData& setup);

  Result checkMasterChord(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  // Lays the bar lines of the running meter up to the event, then takes its meter.
  Result checkMasterTS(const CEvnt& evnt, u64 tick, u64& previousTsTick, tMasterInfo& master,
                       u8& numerator, u8& denominator) const;
  Result checkMasterKS(const CEvnt& evnt, u64 tick, tMasterInfo& master, u8& key, u8& mode) const;
  Result checkMasterTempo(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  Result checkMasterAllMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  Result checkMasterSecMarker(const CEvnt& evnt, u64 tick, tMasterInfo& master) const;
  // Picks the style meter: a pick-up bar in another meter does not become it.
  void updateStyleMeter(const std::vector<tTS>& ts, const std::vector<u64>& barLines,
                        u64 firstNoteOn, CSetupData& setup) const;

  const std::string& getErrorText() const { return strErr_; }

 private:
  // Both open roads: load, bring the division into range, collect, quantise, check.
  Result readWithSetup(std::vector<char>& bytes, CSmf& song, CSmf& workSong, CSmf& qntSong,
                       CInfoSmf& info, mixerMngr& mixer, bool freshCheckSetup);

  CalventoConfig& config_;
  // Read by the section extraction, which comes with the analysis run.
  [[maybe_unused]] styleEnvPrm& styleEnv_;
  std::string strErr_;
};
