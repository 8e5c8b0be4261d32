#pragma once

// Everything one channel track's walk through a section region reads and updates.

#include <list>
#include <optional>

#include "core/convert/extractSectionPassingPrm.h"
#include "core/convert/internal/sectionExtractRecords.h"
#include "core/convert/internal/sectionLeadIn.h"
#include "core/mixer/CSetupData.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CTrk.h"
#include "core/model/masterRecords.h"
#include "core/model/tQntData.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CSecInfo.h"

struct TrkExtract {
  // The region and its section.
  bool flag;
  const CSecInfo& section;
  u8 sectionNo;
  bool fillOrIntro;
  bool isMainA;
  tTS sectionTs;
  u64 start;
  u64 end;
  SectionLengthCalculator length;

  // The track.
  const CTrk::EvntList& source;
  CTrk* out;
  u8 ch;
  u8 part;
  bool drum;
  tQntPrmForWrk qnt;
  u64 window;

  // Shared with the other tracks of the region.
  mixerMngr& mixer;
  CSetupData& chase;
  extractSectionPassingPrm& pass;
  _tTempoConvPrm& tempo;
  bool& masterPending;
  const std::list<const CEvnt*>& chSysEx;
  std::list<const CEvnt*>::const_iterator chSysExAt;
  std::optional<CSetupData>& songMixerSetup;  // made by the first track that needs it

  // State of the walk.
  CNoteDuration128 notes{};
  _tPendingOffBySustain sustain{};
  _tDbc dbc{};
  bool firstPending = true;
  bool eotExtracted = false;
  CTrk::EvntList::const_iterator regionHead{};  // the first event at or after the start
  // Set while walking before the start: chase updates are recorded there, not made.
  TrackLeadIn* leadIn = nullptr;
  size_t leadInSteps = 0;
};
