/*
 * Turns a style under construction into a finished style image in two stages. build has makeCasm
 * create one section per style section and fill it with track records, then combineQLF flattens
 * the sequence to one track and stores it back with the sections attached. The record walk asks
 * virtual hooks which tracks qualify, which defaults apply and where the lower-note flag is read,
 * so derived builders change those answers and not the walk. A failing step returns its own code
 * through failStep, and build turns that into an error text and an empty image.
 */
#include "core/convert/CasmCombinerV2_0ForV2_0.h"

#include <memory>

#include "core/model/CSmfStyle.h"
#include "core/model/tChord.h"
#include "core/project/CSecInfo.h"

namespace {

struct CombineCasmStep {
  enum : unsigned { kNameList = 2, kTrackRecords = 3, kAddRecord = 5 };
};
struct CombineStep {
  enum : unsigned { kLoad = 1, kMerge = 2, kHeader = 5, kSections = 6, kStore = 7 };
};

// Chord-table items, conversion rules and chord types the rules below test.
constexpr u8 kCtabBassIntro = 1;
constexpr u8 kCtabMajMinIntro = 4;
constexpr u8 kCtabChordMin11 = 9;
constexpr u8 kCtabLastPlayable = 12;
constexpr u8 kCtabDummy = 15;
constexpr u8 kHiVasta = 1;
constexpr u8 kLoBass = 0;
constexpr u8 kConvMajorMinor = 12;
constexpr u8 kConvLast = 15;
constexpr u8 kHiZoneSplit = 95;
constexpr int kFirstMinorKey = 12;

void copyZoneLimits(CCtabData& record, u8 zone, const tCTabPrm& prm) {
  record.setHighestKey(zone, prm.HiKey);
  record.setLowLimit(zone, prm.LoLim);
  record.setHighLimit(zone, prm.HiLim);
}

// The mode picks among three stored keys; any mode other than kKeySigEst or kKeySigMan falls back
// to getKeySigSmf.
int keyOfSection(const CFabricateSec& style, int index) {
  switch (style.getKeySigMode(index)) {
    case CSecInfo::kKeySigEst:
      return style.getKeySigEst(index);
    case CSecInfo::kKeySigMan:
      return style.getKeySigMan(index);
    default:
      return style.getKeySigSmf(index);
  }
}

struct SectionListOwner {
  std::vector<CSection*>& list;
  // Frees the sections on each way out of build, early failures included; the list holds raw
  // pointers, which a vector does not delete by itself.
  ~SectionListOwner() {
    for (CSection* section : list) delete section;
    list.clear();
  }
};

}  // namespace

bool CasmCombinerV2_0ForV2_0::build(const CFabricateSec& style, std::vector<unsigned char>& image) {
  std::vector<CSection*> sections;
  // Declared after the vector so that it is destroyed first, while the list it refers to still
  // exists.
  const SectionListOwner owner{sections};
  if (failed(makeCasm(style, sections))) {
    strErr_ = "create CASM failed!";
    image.clear();
    return false;
  }
  if (failed(combineQLF(image, sections))) {
    strErr_ = "combine CASM failed!";
    image.clear();
    return false;
  }
  return true;
}

void CasmCombinerV2_0ForV2_0::setCTabData(CCtabData* record, const tAsgnInfo* asgn) {
  if (record == nullptr || asgn == nullptr) return;
  // The main zone gets its defaults first. An outer zone is added only when it uses the one table
  // tested here: 0 for low, 1 for high.
  record->setDefault(asgn->prmMain.ctab);
  if (asgn->prmLo.ctab == kLoBass) record->setDefaultLoZone(kLoBass, asgn->split);
  if (asgn->prmHi.ctab == kHiVasta) record->setDefaultHiZone(kHiVasta, kHiZoneSplit);
}

void CasmCombinerV2_0ForV2_0::setDummyCTabData(CCtabData* record) {
  record->setDefault(kCtabDummy);
}

bool CasmCombinerV2_0ForV2_0::hasOwnRecord(const CFabricateSec& /*style*/, int /*sectionIndex*/,
                                           const tAsgnInfo& asgn) const {
  // Table 12 still earns a record of its own; table 13 does not, and the walk then tries the lone
  // rhythm part instead.
  return asgn.part >= kPartRhythm1 && asgn.part <= kPartPhrase2 &&
         asgn.prmMain.ctab <= kCtabLastPlayable;
}

bool CasmCombinerV2_0ForV2_0::lowerNoteFlag(const CFabricateSec& style, int sectionIndex,
                                            u8 track) const {
  return style.hasLowerNoteAsAdaptChordProcess(sectionIndex, track);
}

Result CasmCombinerV2_0ForV2_0::makeCtabDataFromAssignInfo(const CFabricateSec& style,
                                                           CSection* section, int sectionIndex,
                                                           int key) {
  const int tracks = style.getTrkSize(sectionIndex);
  for (int t = 0; t < tracks; ++t) {
    const u8 track = static_cast<u8>(t);
    const tAsgnInfo* stored = style.getAsgn(sectionIndex, track);
    if (stored == nullptr) continue;
    const tAsgnInfo asgn = assignmentFor(*stored);
    auto record = std::make_unique<CCtabData>();
    if (hasOwnRecord(style, sectionIndex, asgn)) {
      // Defaults go in first because the calls below overwrite parts of them: track, part, zone
      // limits and source chord type.
      setCTabData(record.get(), &asgn);
      record->setTrkNo(track);
      record->setPart(asgn.part);
      copyZoneLimits(*record, CCtabData::kMainZone, asgn.prmMain);
      if (hasOuterZones()) {
        // The low zone counts only with a split and a conversion rule from 1 to 15; otherwise its
        // limits stay as setCTabData left them.
        if (asgn.split != 0 && asgn.prmLo.conv >= 1 && asgn.prmLo.conv <= kConvLast) {
          copyZoneLimits(*record, 0, asgn.prmLo);
        }
        if (asgn.prmHi.ctab == kHiVasta) copyZoneLimits(*record, 2, asgn.prmHi);
      }
      setSourceChordTypeFromConvMain(record.get(), asgn.prmMain.conv,
                                     lowerNoteFlag(style, sectionIndex, track));
      // Runs second so that the table can overrule the rule: conversion 3 first sets major, but
      // with table 4 and key 12 the result is minor.
      setSourceChordTypeFromCtabMain(record.get(), asgn.prmMain.ctab, asgn.prmMain.conv, key);
    } else {
      // A rhythm part played by this track alone still needs a record naming it.
      u8 part = kPartNone;
      if (style.isIndivAsgnForPart(track, kPartRhythm1)) {
        part = kPartRhythm1;
      } else if (style.isIndivAsgnForPart(track, kPartRhythm2)) {
        part = kPartRhythm2;
      } else {
        continue;
      }
      setDummyCTabData(record.get());
      record->setTrkNo(track);
      record->setPart(part);
    }
    const Result r = section->addCtabData(record.get());
    if (failed(r)) return failStep(CombineCasmStep::kAddRecord, r);
    // The section holds the record once the append succeeds; until then the pointer here still
    // owns it, so a failed append frees it.
    record.release();
  }
  return kOk;
}

Result CasmCombinerV2_0ForV2_0::makeCasm(const CFabricateSec& style,
                                         std::vector<CSection*>& sections) {
  for (int index = 0; index < style.getSectionSize(); ++index) {
    auto section = std::make_unique<CSection>();
    const Result named = section->setNameList(std::vector<std::string>{style.getName(index)});
    if (failed(named)) return failStep(CombineCasmStep::kNameList, named);
    const Result r =
        makeCtabDataFromAssignInfo(style, section.get(), index, keyOfSection(style, index));
    if (failed(r)) return failStep(CombineCasmStep::kTrackRecords, r);
    // Only a section whose records all went in reaches the list. Sections added earlier stay there
    // for the caller to free, even when a later one fails.
    sections.push_back(section.release());
  }
  return kOk;
}

Result CasmCombinerV2_0ForV2_0::combineQLF(std::vector<unsigned char>& image,
                                           const std::vector<CSection*>& sections) {
  CSmfStyle style;
  Result r = style.load(image);
  if (failed(r)) return failStep(CombineStep::kLoad, r);
  r = style.mergeTrk();
  if (failed(r)) return failStep(CombineStep::kMerge, r);
  // After the merge the header must agree with the data: format 0 of a Standard MIDI File holds
  // exactly one track.
  CHead head = style.getHead();
  head.format = 0;
  head.numTrks = 1;
  r = style.setHead(head);
  if (failed(r)) return failStep(CombineStep::kHeader, r);
  r = style.loadSection(sections);
  if (failed(r)) return failStep(CombineStep::kSections, r);
  r = style.store(image);
  if (failed(r)) return failStep(CombineStep::kStore, r);
  return kOk;
}

void CasmCombinerV2_0ForV2_0::setSourceChordTypeFromConvMain(CCtabData* record, u8 conv,
                                                             bool lowerNote) {
  if (record == nullptr) return;
  // Rules 0, 4, 12 and anything above 15 reach the default branch. Rule 15 is the one case that
  // depends on the lower-note flag.
  switch (conv) {
    case 2:  // snapMin
    case 6:  // convMin
      record->setSourceChordType(kChordTypeMin);
      break;
    case 3:  // Root only
    case 7:  // Active root only
      record->setSourceChordType(kChordTypeMaj);
      break;
    case 9:  // Stable min11
      record->setSourceChordType(kChordTypeMin11);
      break;
    case 15:  // Stable min11 Low cut
      record->setSourceChordType(lowerNote ? kChordTypeMin11 : kChordTypeMaj7);
      break;
    case 1:
    case 5:
    case 8:
    case 10:
    case 11:
    case 13:
    case 14:
      record->setSourceChordType(kChordTypeMaj7);
      break;
    default:  // the record's default stays
      break;
  }
}

void CasmCombinerV2_0ForV2_0::setSourceChordTypeFromCtabMain(CCtabData* record, u8 ctab, u8 conv,
                                                             int key) {
  if (record == nullptr) return;
  if (ctab == kCtabBassIntro || ctab == kCtabMajMinIntro) {
    // Rule 12 forces minor whatever the key; otherwise key 11 gives major and key 12 gives minor.
    // Tables outside the three tested here keep the type already set.
    const bool minor = conv == kConvMajorMinor || key >= kFirstMinorKey;
    record->setSourceChordType(minor ? kChordTypeMin : kChordTypeMaj);
  } else if (ctab == kCtabChordMin11) {
    record->setSourceChordType(kChordTypeMin11);
  }
}
