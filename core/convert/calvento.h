#pragma once

// One object per open document: the song's bytes, the style being built, its
// mixers and settings live here. Called from the UI thread only, so no locks.

#include <array>
#include <string>
#include <vector>

#include "core/convert/parseSMF.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CSmf.h"
#include "core/model/CSmfStyle.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/_tSecCandi.h"

class calvento {
 public:
  // Song files larger than this are refused before anything is read.
  static constexpr u64 kMaxSmfSize = 768000;

  calvento();
  calvento(const calvento&) = delete;
  calvento& operator=(const calvento&) = delete;
  virtual ~calvento() = default;

  // Forgets the song and the style; the configuration, style environment, size
  // limit, last error text and backups stay.
  void clear();
  void clearBuf() { smfBuf.clear(); }

  // Opens a Standard MIDI File as the source of a conversion. Any failure leaves
  // the engine without a song (the previous one is gone too) and an error text.
  Result openSmf(const std::wstring& path);
  // Division, tempos and time signatures of a read song.
  Result validateSmf(const CInfoSmf& info);

  // BPM of the song's initial set-up, rounded.
  s16 getInitialTempo() const;
  void setEditedTempoByInitialSetup() { editTempo = getInitialTempo(); }
  // The song mixer's reset values from the track records.
  void remakeMixerForSmf();
  void remakeMixer();
  void backupSmfDebug();
  // Before an undo snapshot is read back: the song records, the analysis and the
  // mixers reset. Code 1 nests the song records' failure.
  Result resetForUndoParseXml();
  // Projects of the first format versions get the default style environment.
  Result updateProject_StyleEnv_V1_2();

  const std::string& getStrErr() const { return strErr; }

  bool isSeqImported = false;
  CalventoConfig config;
  std::wstring fileName;  // base name of the opened song
  std::vector<char> smfBuf;
  CInfoSmf infoSmf;
  CAnadInfo anadInfo;
  std::vector<_tSecCandi> candidate;
  s16 editTempo = 120;
  bool fixTempo = false;
  s16 tempoMainA = 120;
  u64 stySizeLimit = 0x20000;
  styleEnvPrm styleEnv;
  parseSMF smfParser;
  CSmfStyle smfOrg;  // normalised source, one track per channel
  CSmf smfWrk;       // quantised with the configured setting
  CSmf smfQnt;       // always quantised
  CSmf smfForPlay;
  ::mixerMngr mixerMngr;
  std::array<u64, 20> locationOffset{};
  std::string strErr;
  CSmfStyle backupStyle;
  CSmf backupSmf;
  CInfoSmf backupInfoSmf;

 private:
  // Sets the error text, keeps a copy of the failed state, clears the engine.
  Result failOpen(Result code, const char* text);
};
