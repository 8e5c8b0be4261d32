// The edits that move or re-extract a section, one section at a time.

#include <vector>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/calvento.h"
#include "core/convert/extractSectionPassingPrm.h"
#include "core/model/nameTables.h"
#include "core/project/CSecInfo.h"

namespace {

// Extraction flags of a section the user adds, and of one the user moves.
constexpr u64 kFlagsNewSection = 0x61;
// Used for a section that already exists in the style, whose record keeps everything but its times
// until the extraction has run.
constexpr u64 kFlagsMovedSection = 0xa4;
// A caller of updateSectionExtract sets this bit to have the style mixer rebuilt once the section
// is in place.
constexpr u64 kFlagRemakeMixer = 0x100;

// The song's key in force at tick, as a key index (minor keys from 12).
u8 songKeyAt(const tMasterInfo& master, u64 tick) {
  // Stays 0 when the song has no key changes or the first one comes after tick.
  u8 key = 0;
  for (const tKS& ks : master.ks) {
    // Stopping at the first later change relies on master.ks being in time order. A change exactly
    // at tick already counts.
    if (ks.time > tick) break;
    key = static_cast<u8>(ks.key + (ks.mode == 1 ? 12 : 0));
  }
  return key;
}

}  // namespace

Result calvento::updateSectionByIdx(int section, unsigned long start, unsigned long end) {
  return updateSectionByIdx(anadInfo.fabSec, mixerMngr, styleEnv, section, start, end);
}

// Extracts the section alone in a one-section style, puts the result into the working copy and
// hands that copy over at the end. Both style and tempoMainA are assigned after the last failure
// return, so an early return leaves them as they were.
Result calvento::updateSectionByIdx(CFabricateSec& style, ::mixerMngr& mixer,
                                    const styleEnvPrm& env, int section, unsigned long start,
                                    unsigned long end, quantizedSongCache* quantizedSongs) {
  if (!isSectionNumber(section)) return failStep(kNotASectionNumber);
  // Works on a copy: a failed extraction must not leave a half-moved section.
  CFabricateSec edited = style;
  int index = -1;
  edited.searchSection(sectionName[static_cast<size_t>(section)], index);
  u64 flags = kFlagsMovedSection;
  if (index < 0) {
    CSecInfo added;
    added.name = sectionName[static_cast<size_t>(section)];
    added.timeS = start;
    added.timeE = end;
    const tTS ts = SectionBeatAccessor(mixer.fabSec, mixer.initialSetup).getAllModeBeat();
    added.tsN = ts.numerator;
    added.tsD = ts.denominator;
    edited.pushSection(added);
    // Relies on pushSection appending, so that the last index is the new section's.
    index = edited.getSectionSize() - 1;
    flags = kFlagsNewSection;
  } else {
    edited.setTimeS(index, start);
    edited.setTimeE(index, end);
  }
  const CSecInfo* record = edited.getSection(index);
  if (record == nullptr) return failStep(kEditedSectionGone);
  // The keys are changed on a separate record, and edited gets them only through the extracted
  // result stored by setSection.
  CSecInfo copy = *record;
  // The extraction renews the song's key and the estimate for the new range; a key the user
  // set stays in force with its mode, which still says manual.
  const u8 songKey = songKeyAt(infoSmf.master, copy.timeS);
  copy.keySigSmf = copy.keySigEst = songKey;
  if (copy.keySigMode != CSecInfo::kKeySigMan) copy.keySigMan = songKey;

  // Holding just this section keeps the extraction off the others; its result is read back at
  // index 0, whatever index the section has in edited.
  CFabricateSec one;
  one.pushSection(copy);
  extractSectionPassingPrm pass;
  pass.forExport = false;
  pass.smallFill = env.FillAcmp == 1;
  pass.resetForBuild();
  // The parser works on local tempo values, and only tempoMainA is taken back, after success.
  _tTempoConvPrm tempo{fixTempo, editTempo, tempoMainA};
  CSmf sectionSong;
  const Result d = smfParser.extractAndEvaAtriForSection(
      true, smfOrg, 1, infoSmf, flags, sectionSong, mixer, one, pass, tempo, quantizedSongs);
  if (d) return failStep(kSectionReextract, d);
  if (one.getSectionSize() == 0) return failStep(kNothingReextracted);
  edited.setSection(index, *one.getSection(0));
  if (env.FillAcmp == 1) {
    if (const Result r = edited.resolveCrossAssignMainFill(edited.isFill(index))) {
      return failStep(kCrossAssignResolve, r);
    }
  }
  style = std::move(edited);
  tempoMainA = tempo.tempoMainA;
  mixer.remakeForStyleKeepingEdits();
  mixer.updateAsgnPart();
  // The list is made from anadInfo.fabSec, so when style is that object this must come after the
  // move. It replaces whatever list was there.
  makeDefaultVariConvInfo();
  return kOk;
}

// Re-extracts a section over the range it already has, with the caller's flags. A section the
// style lacks is a failure here, where updateSectionByIdx would add it.
Result calvento::updateSectionExtract(int section, unsigned long flags) {
  if (!isSectionNumber(section)) return failStep(kNoSectionToExtract);
  int index = -1;
  anadInfo.fabSec.searchSection(sectionName[static_cast<size_t>(section)], index);
  if (index < 0) return failStep(kNoSectionToExtract);
  const CSecInfo* record = anadInfo.fabSec.getSection(index);
  if (record == nullptr) return failStep(kExtractRecordGone);

  CFabricateSec one;
  one.pushSection(*record);
  extractSectionPassingPrm pass;
  pass.forExport = true;
  pass.smallFill = styleEnv.FillAcmp == 1;
  pass.resetForBuild();
  _tTempoConvPrm tempo{fixTempo, editTempo, tempoMainA};
  // The parser gets one song slot per section number; the songs are dropped on return, and only
  // the section record and the tempo are kept.
  std::vector<CSmf> songs(kSectionCount);
  const Result d = smfParser.extractAndEvaAtri(true, smfOrg, 1, infoSmf, flags, songs, mixerMngr,
                                               one, pass, tempo);
  if (d) return failStep(kExtractRun, d);
  if (one.getSectionSize() == 0) return failStep(kNoSectionToExtract);
  anadInfo.fabSec.setSection(index, *one.getSection(0));
  tempoMainA = tempo.tempoMainA;
  if (flags & kFlagRemakeMixer) mixerMngr.remakeForStyleKeepingEdits();
  return kOk;
}

Result calvento::recalcSectionRangeAsSetStyleTS(const tTS& ts) {
  return recalcSectionRangeAsSetStyleTS(ts, anadInfo.fabSec, mixerMngr, styleEnv);
}
