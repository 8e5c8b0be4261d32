// Chord-table parameters of assigned tracks, and the user's part edits.

#include <algorithm>

#include "core/chord/ctabAssigner.h"
#include "core/convert/partAssigner.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/project/CalventoConfig.h"
#include "core/project/configSysEntries.h"
#include "core/project/ctabCodes.h"

namespace {

// System setting handed to the default chord-table choice.
constexpr size_t kSysSplitMode = 17;

// Track attributes.

// Chord-table category bits.
constexpr u64 kCategoryBass = 0x02;
// Category values are bit masks and are tested with a bitwise and, unlike the two conversion
// categories below, which are compared as whole values.
constexpr u64 kCategoryIntro = 0x20;
constexpr u8 kConvCategoryStable = 1;
constexpr u8 kConvCategoryActive = 2;

constexpr u8 kBassLowLimit = 28;
constexpr u8 kBassLowLimitUnderChord = 24;
// The split mode that lets a low bass zone reach further down under a chord table.
constexpr u8 kSplitModeWide = 2;

// Fixed values of the swap edit, which ignores the configuration.
constexpr u8 kSwapConvertMode = 0;
constexpr bool kSwapIntroTest = false;
constexpr u8 kSwapSplitMode = 2;

// A range test, so it depends on the part codes between kPartRhythm1 and kPartPhrase2 staying
// contiguous.
bool isStylePart(u8 part) {
  return part >= kPartRhythm1 && part <= kPartPhrase2;
}

bool isIntroOrEnding(const std::string& name) {
  return name.starts_with("Intro") || name.starts_with("Ending");
}

// The key the section plays in: a stray key-signature mode falls back to the song's.
int keyInForce(const CSecInfo& section) {
  switch (section.keySigMode) {
    case CSecInfo::kKeySigEst:
      return section.keySigEst;
    case CSecInfo::kKeySigMan:
      return section.keySigMan;
    default:
      return section.keySigSmf;
  }
}

// Snap shift of the stable phrase tables by key root. G's +2 (not +1) is
// deliberate.
s8 snapAdjustOfRoot(int root) {
  // Roots 0 to 3 give 0, 4 to 6 give -1, 7 gives 2 and 8 to 11 give 1. The order of the tests
  // matters, as each one relies on the lower roots having returned already.
  if (root <= 3) return 0;
  if (root <= 6) return -1;
  if (root == 7) return 2;
  return 1;
}

// Clears the low and high zones and the split together, leaving the main zone as it is.
void neutralZones(tAsgnInfo& asgn) {
  asgn.prmLo.resetPrm();
  asgn.prmHi.resetPrm();
  asgn.split = 0;
}

}  // namespace

// Works on a copy of the assignment and writes it back at the end, so a failure leaves the style
// untouched. The track's attribute chooses the table; the part argument is just tested for
// kPartNone. The part itself comes from the stored assignment, so callers set it in the style
// before calling.
Result partAssigner::asgnDefaultCtabForPart(int sectionIndex, int trk, int part, u8 convertMode,
                                            bool introTest, u8 splitMode,
                                            CFabricateSec& style) const {
  if (sectionIndex < 0 || sectionIndex >= style.getSectionSize() || trk < 0 ||
      trk >= style.getTrkSize(sectionIndex)) {
    return failStep(kNoTrackInSection);
  }
  const u8 ch = static_cast<u8>(trk);
  const tAsgnInfo* current = style.getAsgn(sectionIndex, ch);
  if (current == nullptr) return failStep(kNoAssignment);
  tAsgnInfo asgn = *current;
  const bool introOrEnding = isIntroOrEnding(style.getName(sectionIndex));
  const ctabAssigner defaults(isQlf1Target);
  // Handled before the track record and attribute are read, so a track can be unassigned even when
  // it has no usable attribute.
  if (part == kPartNone) {
    defaults.resetAsgn(asgn);
    style.setAsgn(sectionIndex, ch, asgn);
    return kOk;
  }
  const CTrkInfo* track = style.getTrk(sectionIndex, trk);
  if (track == nullptr) return failStep(kNoTrackRecord);
  const bool major = style.getKeyMm(sectionIndex) == 0;
  switch (style.getAtri(sectionIndex, ch)) {
    case trkAtri::kDrum:
    case trkAtri::kSfx:
      defaults.asgnDefaultForDrum(introOrEnding, ch == midi::kDrumChannel, convertMode, introTest,
                                  asgn);
      break;
    case trkAtri::kPad:
      defaults.asgnDefaultForPad(introOrEnding, major, convertMode, introTest, splitMode, asgn);
      break;
    case trkAtri::kBass:
      defaults.asgnDefaultForBass(introOrEnding, convertMode, introTest, asgn);
      break;
    case trkAtri::kArpeggio:
      defaults.asgnDefaultForArp(introOrEnding, major, convertMode, introTest, splitMode, asgn);
      break;
    case trkAtri::kMelody:
      defaults.asgnDefaultForPhrase(introOrEnding, major, infoCommonDecorator::isSeemCroma(*track),
                                    convertMode, introTest, asgn);
      break;
    // These attributes share the chord defaults, as they have no table choice of their own.
    case trkAtri::kChord:
    case trkAtri::kMeloChord:
    case trkAtri::kCantilo:
    case trkAtri::kScore:
    case trkAtri::kOther:
      defaults.asgnDefaultForChord(introOrEnding, major, convertMode, introTest, splitMode, asgn);
      break;
    default:
      return failStep(kNoAttribute);
  }
  // QLF1.0 styles carry no low or high zone.
  if (isQlf1Target) neutralZones(asgn);
  // Fills of the small set take their accompaniment from their Main.
  if (isSmallFill && style.isFill(sectionIndex) && asgn.part >= kPartBass &&
      asgn.part <= kPartPhrase2) {
    // This runs after the defaults and overrides them. The test reads the stored part, not the
    // argument, and parts outside the range from kPartBass to kPartPhrase2 keep what they were
    // given.
    asgn.part = kPartNone;
    asgn.prmMain.resetPrm();
    neutralZones(asgn);
  }
  style.setAsgn(sectionIndex, ch, asgn);
  return kOk;
}

// The settings are read from the configuration at each call, so a change there affects later calls
// but not assignments already made.
Result partAssigner::asgnDefaultCtabForPart(int sectionIndex, int trk, int part,
                                            CFabricateSec& style) const {
  return asgnDefaultCtabForPart(sectionIndex, trk, part, configuration.sys[kSysDefaultConvertMode],
                                configuration.sys[kSysIntroTest] != 0,
                                configuration.sys[kSysSplitMode], style);
}

// Applies defaults to tracks that already hold a part. The first failure ends the run without
// undoing the sections and tracks done before it, so a caller that needs all or nothing must keep
// its own copy.
Result partAssigner::asgnDefaultCtabForAllSection(CFabricateSec& style) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    for (int trk = 0; trk < std::min<int>(midi::kChannelCount, style.getTrkSize(i)); ++trk) {
      const u8 part = style.getStylePart(i, static_cast<u8>(trk));
      // Unassigned tracks are skipped rather than reset, so their stored parameters survive.
      if (part == kPartNone) continue;
      if (const Result r = asgnDefaultCtabForPart(i, trk, part, style)) {
        return failStep(kPartDefaults, r);
      }
    }
    // Must follow the track loop, because it adjusts the drum tables that the loop has just
    // chosen.
    if (!isQlf1Target) accomodateDrumCtab(i, style);
  }
  return kOk;
}

// Intros and Endings keep their drum tables as assigned, and an index out of range is accepted as
// nothing to do.
Result partAssigner::accomodateDrumCtab(int sectionIndex, CFabricateSec& style) const {
  if (sectionIndex < 0 || sectionIndex >= style.getSectionSize()) return kOk;
  CSecInfo& section = style.sections[static_cast<size_t>(sectionIndex)];
  if (section.isIntro() || section.isEnding()) return kOk;
  const int count = std::min<int>(midi::kChannelCount, static_cast<int>(section.trkInfo.size()));
  // Only one drum track keeps the cymbal table; channel 10 wins ties and is the
  // fallback even when it is no drum track.
  u8 crash = midi::kDrumChannel;
  // The other tracks are searched just when the drum channel has no crash note. With crashes on
  // tracks 3 and 5, both using a drum table, track 3 is chosen and track 5 loses its cymbals.
  if (!style.getHasCrashNote(sectionIndex, midi::kDrumChannel)) {
    for (u8 t = 0; t < count; ++t) {
      if (style.getHasCrashNote(sectionIndex, t) && section.hasDrumCtab(t)) {
        crash = t;
        break;
      }
    }
  }
  for (u8 t = 0; t < count; ++t) {
    if (!section.hasDrumCtab(t)) continue;
    // If the chosen channel has no drum table, no track matches here and each drum track ends up
    // with the table without cymbals.
    section.trkInfo[t].asgn.prmMain.ctab =
        t == crash ? ctabItem::kDrumCymbal : ctabItem::kDrumNoCymbal;
  }
  return kOk;
}

// Bit 0 of flags switches this step on. It refreshes the values that depend on the key, in the
// main and low zones of tracks holding a style part; the high zone is not touched. Call it again
// after the key, the conversion rule or the table changes.
Result partAssigner::accommodatePartParam(u8 flags, u8, CSecInfo& section) const {
  if ((flags & 0x01) == 0) return kOk;
  const int key = keyInForce(section);
  for (CTrkInfo& track : section.trkInfo) {
    if (!isStylePart(track.asgn.part)) continue;
    for (tCTabPrm* zone :
         {static_cast<tCTabPrm*>(&track.asgn.prmMain), static_cast<tCTabPrm*>(&track.asgn.prmLo)}) {
      setAdjustForSnap(key, *zone);
      setHiKey(key, *zone);
    }
  }
  return kOk;
}

// Bit 1 of flags switches on the low limits, which need the split mode but no key, so this can run
// independently of accommodatePartParam.
Result partAssigner::accommodatePartParamWithoutKeySig(u8 flags, u8 mode, CSecInfo& section) const {
  if ((flags & 0x02) == 0) return kOk;
  for (CTrkInfo& track : section.trkInfo) {
    if (isStylePart(track.asgn.part)) setLoLim(mode, track.asgn);
  }
  return kOk;
}

void partAssigner::setAdjustForSnap(int key, tCTabPrm& zone) const {
  // Cleared first, so that a shift from an earlier key or rule does not linger when the conditions
  // below no longer hold.
  zone.convAdjust = 0;
  const bool stable = zone.conv == convRule::kStableMain || zone.conv == convRule::kStableMin11 ||
                      zone.conv == convRule::kStableLowRoot ||
                      zone.conv == convRule::kStableMin11LowCut;
  const bool phrase =
      zone.ctab == ctabItem::kPhraseMelodic || zone.ctab == ctabItem::kPhraseChordal;
  // Octaves are dropped: key 17 gives root 5 and a shift of -1, and key 7 gives a shift of 2. A
  // negative key leaves a root below 4 and so gets no shift.
  const int root = key % 12;
  if (stable && phrase && root >= 4) zone.convAdjust = snapAdjustOfRoot(root);
}

// The conversion rule is tested before the table, so an Intro table with a stable rule follows the
// stable branch. If no branch applies, HiKey keeps its earlier value.
void partAssigner::setHiKey(int key, tCTabPrm& zone) const {
  const u8 category = infoCommonDecorator::getConvCategory(zone.conv);
  if (category == kConvCategoryActive || zone.conv == convRule::kSemiActiveBass) {
    zone.HiKey = 5;
  } else if (category == kConvCategoryStable) {
    // The sum wraps within the octave: key 9 gives (9 + 6) % 12 = 3, while the Intro branch below
    // gives 2 for the same key.
    zone.HiKey = static_cast<u8>((key + 6) % 12);
  } else if ((infoCommonDecorator::getCtabCategory(zone.ctab) & kCategoryIntro) != 0) {
    zone.HiKey = static_cast<u8>((key + 5) % 12);
  }
}

// Zones whose table is not in the bass category keep the limit they have. The main zone is always
// limited to 28; the low zone may go down to 24, depending on the table above it.
void partAssigner::setLoLim(u8 mode, tAsgnInfo& asgn) const {
  if ((infoCommonDecorator::getCtabCategory(asgn.prmMain.ctab) & kCategoryBass) != 0) {
    asgn.prmMain.LoLim = kBassLowLimit;
  }
  if ((infoCommonDecorator::getCtabCategory(asgn.prmLo.ctab) & kCategoryBass) != 0) {
    // Bit 0x08 is masked out, so kChord counts as a chord table with or without that bit. With
    // mode 2 such a main zone gives the low bass a limit of 24; any other mode or main table gives
    // 28.
    const bool underChord = (asgn.prmMain.ctab & ~0x08) == ctabItem::kChord;
    asgn.prmLo.LoLim =
        mode == kSplitModeWide && underChord ? kBassLowLimitUnderChord : kBassLowLimit;
  }
}

// Keeps the two rhythm parts from both using the cymbal table. When both do, Rhythm 1 gives it up
// and Rhythm 2 keeps it.
Result partAssigner::accommodatePartSetting(CSecInfo& section) const {
  const u8 rhythm1 = section.getAssingedCh(kPartRhythm1);
  const u8 rhythm2 = section.getAssingedCh(kPartRhythm2);
  // A channel number outside the track list is taken to mean that the part is not assigned, and
  // then there is no pair to settle.
  if (rhythm1 >= section.trkInfo.size() || rhythm2 >= section.trkInfo.size()) return kOk;
  tCTabPrm& first = section.trkInfo[rhythm1].asgn.prmMain;
  if (first.ctab == ctabItem::kDrumCymbal &&
      section.trkInfo[rhythm2].asgn.prmMain.ctab == ctabItem::kDrumCymbal) {
    first.ctab = ctabItem::kDrumNoCymbal;
  }
  return kOk;
}

// Applies a part change as a transaction: either the whole edit stands, or the section is put back
// and e tells the caller why.
Result partAssigner::stylePartChanged(int sectionNo, int trk, int part, bool setCtab,
                                      CFabricateSec& style, err& e) const {
  e = errNone;
  // Only the named section can change, so a copy of it is enough to undo a failure.
  const int index = style.getSectionIndex(sectionNo);
  const CSecInfo before = index < 0 ? CSecInfo() : style.sections[static_cast<size_t>(index)];
  if (const Result r = doStylePartChanged(sectionNo, trk, part, setCtab, style)) {
    if (index >= 0) style.sections[static_cast<size_t>(index)] = before;
    e = errOther;
    return failStep(isSmallFill ? kSmallFillChange : kNormalChange, r);
  }
  if (isSmallFill && style.hasCrossAssignMainFill()) {
    // No test of index is needed here, since doStylePartChanged has already failed for a section
    // that does not exist.
    style.sections[static_cast<size_t>(index)] = before;
    e = errCrossMainFill;
    return failStep(kCrossedMainFill);
  }
  return kOk;
}

// Makes the change without any rollback; stylePartChanged restores the section if a step fails.
Result partAssigner::doStylePartChanged(int sectionNo, int trk, int part, bool setCtab,
                                        CFabricateSec& style) const {
  if (style.getSectionSize() == 0) return failStep(kNoSectionOfNumber);
  // Out-of-range numbers find no section rather than reading past the name table.
  const int index = style.getSectionIndex(sectionNo);
  if (index < 0) return failStep(kNoSectionOfNumber);
  const u8 stored = part >= kPartNone || part < 0 ? kPartNone : static_cast<u8>(part);
  // The part must be stored before the defaults are chosen, because asgnDefaultCtabForPart starts
  // from the stored assignment. A track out of range is passed over here, and is reported as a
  // failure just when setCtab asks for defaults.
  if (trk >= 0 && trk < style.getTrkSize(index))
    style.setStylePart(index, static_cast<u8>(trk), stored);
  if (setCtab) {
    if (const Result r = asgnDefaultCtabForPart(index, trk, part, style)) {
      return failStep(kChangeDefaults, r);
    }
  }
  return kOk;
}

// Exchanges the parts of two tracks and gives both new default tables, with fixed settings in
// place of the user's. A valid number whose section is absent, or a track out of range, changes
// nothing and returns kOk.
Result partAssigner::swapPart(int sectionNo, int trk1, int trk2, CFabricateSec& style,
                              err& e) const {
  e = errNone;
  if (sectionNo < 0 || sectionNo >= static_cast<int>(sectionName.size())) {
    e = errOther;
    return failStep(kUnnamedSectionNumber);
  }
  const int index = style.getSectionIndex(sectionNo);
  if (index < 0 || trk1 < 0 || trk2 < 0 || trk1 >= style.getTrkSize(index) ||
      trk2 >= style.getTrkSize(index)) {
    return kOk;
  }
  CSecInfo& section = style.sections[static_cast<size_t>(index)];
  // Copied before the swap, so restoring it undoes the exchange and any defaults already written
  // for the first track.
  const CSecInfo before = section;
  // Just the part codes change places; the other parameters stay with their tracks until the loop
  // below replaces them to suit each track's own attribute.
  std::swap(section.trkInfo[static_cast<size_t>(trk1)].asgn.part,
            section.trkInfo[static_cast<size_t>(trk2)].asgn.part);
  const int tracks[2] = {trk1, trk2};
  for (unsigned k = 0; k < 2; ++k) {
    const int trk = tracks[k];
    const u8 part = section.trkInfo[static_cast<size_t>(trk)].asgn.part;
    if (const Result r = asgnDefaultCtabForPart(index, trk, part, kSwapConvertMode, kSwapIntroTest,
                                                kSwapSplitMode, style)) {
      style.sections[static_cast<size_t>(index)] = before;
      return failStep(k == 0 ? kFirstDefaults : kSecondDefaults, r);
    }
  }
  // Checked after both tracks are finished, since the crossing can be judged just on the completed
  // swap.
  if (isSmallFill && style.hasCrossAssignMainFill()) {
    style.sections[static_cast<size_t>(index)] = before;
    e = errCrossMainFill;
    return failStep(kSwapCrossedMainFill);
  }
  return kOk;
}
