/*
 * Picks the default chord table, conversion rule and zones of a track from its attribute, voice,
 * mode and place in the song, and writes them into the caller's assignment. Melodic tracks are
 * tried in a fixed order: intro, ending or no conversion first, then guitar voices, then the
 * ordinary rules. Chords, pads and arpeggios share one path; bass, phrases and drums have their
 * own. The attribute, voice and zone limits are read from the assignment, so they must be filled
 * in beforehand. The small style format turns off the guitar, high-zone and cymbal choices.
 */
#include "core/chord/ctabAssigner.h"

#include "core/model/noteConvSel.h"
#include "core/project/ctabCodes.h"

namespace {

// Modes other than this one and kModeNoConversion get the active rules, chosen by major or minor
// key.
constexpr u8 kModeStable = 0;
constexpr u8 kModeNoConversion = 2;
constexpr u8 kLowSplitSelected = 2;
constexpr u8 kVastaBank = 8;
// The low zone that a selected low split gives chord-type parts.
constexpr u8 kLowSplitNote = 49;
constexpr u8 kLowZoneBottom = 24;
constexpr u8 kLowZoneTop = 47;

}  // namespace

// Accepts a range of the bank and then takes out single programs: program 49 is refused for lsb 0
// but accepted for lsb 5.
bool ctabAssigner::isVastaVoice(const tProNo& pro) {
  if (pro.msb != kVastaBank || pro.lsb > 31 || pro.program > 127) return false;
  // Programs of the bank's first variations that are ordinary voices.
  struct Exception {
    u8 lsb;
    u8 program;
  };
  constexpr Exception kOrdinary[] = {{0, 49}, {0, 50}, {0, 52}, {0, 57}, {1, 49}, {1, 50},
                                     {1, 57}, {2, 50}, {2, 57}, {3, 49}, {3, 50}, {4, 49}};
  for (const Exception& e : kOrdinary) {
    if (e.lsb == pro.lsb && e.program == pro.program) return false;
  }
  return true;
}

bool ctabAssigner::isGuitarVoice(const tProNo& pro) {
  // Outside the special bank these are the eight guitar programs of General MIDI, counted from 0.
  if (pro.msb != kVastaBank) return pro.program >= 24 && pro.program <= 31;
  return pro.lsb <= 31 && pro.program <= 6;
}

u8 ctabAssigner::getDefaultNoteConv(u8 ctab, bool isMainZone, u8 mode, bool majMinIntro) const {
  // The leading :: reaches the free function; without it the method would call itself.
  return ::getDefaultNoteConv(ctab, isMainZone, mode, majMinIntro);
}

u8 ctabAssigner::getDefaultNoteConvChord(u8 ctab, bool isMainZone, bool lowSplitSelected, u8 mode,
                                         bool majMinIntro) const {
  // The small format has two rules of its own in stable mode, and these stand in for a split.
  // Everything else falls through to the common defaults.
  if (smallStyle_ && mode == kModeStable) {
    if (ctab == ctabItem::kPhraseChordal) return convRule::kStableLowRoot;
    if (ctab == ctabItem::kChord && lowSplitSelected) return convRule::kStableMin11LowCut;
  }
  return getDefaultNoteConv(ctab, isMainZone, mode, majMinIntro);
}

// Leaves the split and the note limits alone, so a caller that needs them cleared has to do it
// itself, as asgnDefaultForDrum does with the split.
void ctabAssigner::resetAsgn(tAsgnInfo& asgn) const {
  asgn.part = kPartNone;
  asgn.prmMain.ctab = ctabItem::kNone;
  asgn.prmMain.conv = convRule::kNoChange;
  asgn.prmLo.ctab = ctabItem::kLoBass;
  asgn.prmLo.conv = convRule::kNoChange;
  asgn.prmHi.ctab = ctabItem::kHiNone;
  asgn.prmHi.conv = convRule::kNoChange;
}

void ctabAssigner::asgnLowZone(u8 mode, bool majMinIntro, tAsgnInfo& asgn) const {
  asgn.prmLo.ctab = ctabItem::kLoBass;
  asgn.prmLo.conv = getDefaultNoteConv(ctabItem::kLoBass, false, mode, majMinIntro);
}

void ctabAssigner::applyVastaRule(tAsgnInfo& asgn) const {
  // The small format has no high-zone table, so its voices keep the full range.
  if (!smallStyle_ && isVastaVoice(asgn.pro)) {
    asgn.prmHi.ctab = ctabItem::kHiVasta;
    // The limit is only ever lowered, so a tighter one survives. The kHiVasta code set above is
    // also what tells upperNote in the track adaptation to open a high zone.
    if (asgn.prmMain.HiLim > ctabItem::kVastaTopNote) asgn.prmMain.HiLim = ctabItem::kVastaTopNote;
  } else {
    asgn.prmHi.ctab = ctabItem::kHiNone;
  }
  asgn.prmHi.conv = convRule::kNoChange;
}

void ctabAssigner::asgnDefaultForDrum(bool introOrEnding, bool drumChannel, u8 mode,
                                      bool majMinIntro, tAsgnInfo& asgn) const {
  // Cleared before the branches, so it also holds for a track that ends in resetAsgn.
  asgn.split = 0;
  if (asgn.atri == trkAtri::kSfx) {
    asgn.prmMain.ctab = ctabItem::kSfx;
  } else if (asgn.atri == trkAtri::kDrum) {
    // The cymbal table needs all three: the drum channel, a section that is neither intro nor
    // ending, and the full format.
    const bool cymbal = drumChannel && !introOrEnding && !smallStyle_;
    asgn.prmMain.ctab = cymbal ? ctabItem::kDrumCymbal : ctabItem::kDrumNoCymbal;
  } else {
    resetAsgn(asgn);
    return;
  }
  asgn.prmMain.conv = convRule::kNoChange;
  asgnLowZone(mode, majMinIntro, asgn);
  asgn.prmHi.ctab = ctabItem::kHiNone;
  asgn.prmHi.conv = convRule::kNoChange;
}

void ctabAssigner::asgnDefaultForBass(bool introOrEnding, u8 mode, bool majMinIntro,
                                      tAsgnInfo& asgn) const {
  if (introOrEnding || mode == kModeNoConversion) {
    asgn.prmMain.ctab = ctabItem::kBassIntro;
    asgn.split = 0;
  } else {
    // The split is not touched here, so a bass part outside intros keeps the one it came with.
    asgn.prmMain.ctab = ctabItem::kBass;
  }
  // The rule is looked up by the table just chosen, so the table has to be set first.
  asgn.prmMain.conv = getDefaultNoteConv(asgn.prmMain.ctab, true, mode, majMinIntro);
  applyVastaRule(asgn);
  asgnLowZone(mode, majMinIntro, asgn);
}

// The low zone is filled in although the split of 0 keeps the adaptation from running it.
void ctabAssigner::asgnIntroPreset(u8 mode, bool majMinIntro, tAsgnInfo& asgn) const {
  asgn.prmMain.ctab = ctabItem::kMajMinIntro;
  asgn.prmMain.conv = getDefaultNoteConv(ctabItem::kMajMinIntro, true, mode, majMinIntro);
  asgnLowZone(mode, majMinIntro, asgn);
  asgn.split = 0;
}

// On false nothing has been changed, so the caller can go on with its ordinary choice. Strokes
// come from chord tracks and single strings from arpeggio tracks; other attributes are refused
// even for a guitar voice.
bool ctabAssigner::asgnGuitar(tAsgnInfo& asgn, u8 mode, bool majMinIntro) const {
  if (smallStyle_ || !isGuitarVoice(asgn.pro)) return false;
  if (asgn.atri == trkAtri::kChord) {
    asgn.prmMain.ctab = ctabItem::kGuitarStroke;
    asgn.prmMain.conv = convRule::kGuitarStroke;
  } else if (asgn.atri == trkAtri::kArpeggio) {
    asgn.prmMain.ctab = ctabItem::kGuitarArpeggio;
    asgn.prmMain.conv = convRule::kGuitarArpeggio;
  } else {
    return false;
  }
  asgnLowZone(mode, majMinIntro, asgn);
  return true;
}

void ctabAssigner::asgnDefaultForChordLike(bool arpeggio, bool introOrEnding, bool majorKey,
                                           u8 mode, bool majMinIntro, u8 lowSplit,
                                           tAsgnInfo& asgn) const {
  if (introOrEnding || mode == kModeNoConversion) {
    asgnIntroPreset(mode, majMinIntro, asgn);
  } else if (!asgnGuitar(asgn, mode, majMinIntro)) {
    asgn.prmMain.ctab = arpeggio ? ctabItem::kPhraseChordal : ctabItem::kChord;
    if (mode != kModeStable) {
      asgn.prmMain.conv = majorKey ? convRule::kActiveMain : convRule::kConvMin;
      asgnLowZone(mode, majMinIntro, asgn);
    } else {
      const bool lowSplitSelected = lowSplit == kLowSplitSelected;
      if (!smallStyle_) {
        // The full format can use the plain stable rule, because its low notes are handled by the
        // split below.
        asgn.prmMain.conv = convRule::kStableMain;
      } else if (arpeggio) {
        // This rule and the low cut are not converted directly: the track adaptation first
        // rewrites them into a split with two plain rules, or one zone if a low cut finds no low
        // notes.
        asgn.prmMain.conv = convRule::kStableLowRoot;
      } else {
        asgn.prmMain.conv = lowSplitSelected ? convRule::kStableMin11LowCut : convRule::kStableMain;
      }
      asgnLowZone(mode, majMinIntro, asgn);
      // Without the selection the split and the low limits keep the values they came with.
      if (lowSplitSelected) {
        // The small format cuts low notes by its conversion rule instead of a split.
        asgn.split = smallStyle_ ? 0 : kLowSplitNote;
        asgn.prmLo.LoLim = kLowZoneBottom;
        asgn.prmLo.HiLim = kLowZoneTop;
      }
    }
  }
  // Runs after all branches, so intro presets and guitars get the high zone and the lowered top
  // note too.
  applyVastaRule(asgn);
}

void ctabAssigner::asgnDefaultForChord(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro,
                                       u8 lowSplit, tAsgnInfo& asgn) const {
  asgnDefaultForChordLike(false, introOrEnding, majorKey, mode, majMinIntro, lowSplit, asgn);
}

// Pads take exactly the route of chords, so a change to the shared path affects both.
void ctabAssigner::asgnDefaultForPad(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro,
                                     u8 lowSplit, tAsgnInfo& asgn) const {
  asgnDefaultForChordLike(false, introOrEnding, majorKey, mode, majMinIntro, lowSplit, asgn);
}

void ctabAssigner::asgnDefaultForArp(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro,
                                     u8 lowSplit, tAsgnInfo& asgn) const {
  asgnDefaultForChordLike(true, introOrEnding, majorKey, mode, majMinIntro, lowSplit, asgn);
}

// Follows the order of the chord path but has no low split to choose, and the chromatic flag has
// no influence.
void ctabAssigner::asgnDefaultForPhrase(bool introOrEnding, bool majorKey, bool /*chromatic*/,
                                        u8 mode, bool majMinIntro, tAsgnInfo& asgn) const {
  if (introOrEnding || mode == kModeNoConversion) {
    asgnIntroPreset(mode, majMinIntro, asgn);
  } else if (!asgnGuitar(asgn, mode, majMinIntro)) {
    asgn.prmMain.ctab = ctabItem::kPhraseMelodic;
    if (mode != kModeStable) {
      asgn.prmMain.conv = majorKey ? convRule::kActiveMain : convRule::kConvMin;
    } else {
      // In the small format low notes are later moved to the root by this rule; the full format
      // converts the whole main zone alike.
      asgn.prmMain.conv = smallStyle_ ? convRule::kStableLowRoot : convRule::kStableMain;
    }
    asgnLowZone(mode, majMinIntro, asgn);
  }
  applyVastaRule(asgn);
}
