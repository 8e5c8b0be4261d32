#include "core/project/tMasterInfo.h"

#include "core/model/CSmf.h"

// A song text is bounded by the song file that carries it.
static_assert(tMasterInfo::kMaxTextBytes == CSmf::kMaxFileSize);

void tMasterInfo::clear() {
  songLength = 0;
  firstNoteOnTime = 0;
  lastNoteOnTime = 0;
  lastNoteOffTime = 0;
  division = kDefaultDivision;
  barLine.clear();
  ts.clear();
  chord.clear();
  ks.clear();
  tempo.clear();
  allMarker.clear();
  sectionMarker.clear();
  partMarker.clear();
}
