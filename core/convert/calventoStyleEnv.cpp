// The engine's style environment: switching it converts the style under
// construction in place so that it obeys the new format.

#include "core/convert/calvento.h"

#include <string>

#include "core/convert/internal/quantizedSongCache.h"
#include "core/convert/partAssigner.h"
#include "core/project/CSecInfo.h"
#include "core/project/ctabCodes.h"
#include "core/project/tAsgnInfo.h"

namespace {

enum QlfStep : unsigned { kDown = 1, kUp = 2 };

// Chord-table items and conversion rules the format conversions rewrite.
constexpr u8 kCtabGuitarStroke = 11;
constexpr u8 kCtabGuitarArpeggio = 12;

// Runs fn on the assignment of every track of every numbered section present.
template <typename Fn>
void forEachAssignment(CFabricateSec& style, Fn fn) {
  for (int number = 0; number < calvento::kSectionCount; ++number) {
    const int index = style.getSectionIndex(number);
    if (index < 0) continue;
    CSecInfo& section = style.sections[static_cast<size_t>(index)];
    for (CTrkInfo& track : section.trkInfo) fn(section, track.asgn);
  }
}

}  // namespace

Result calvento::setStyleEnv(const styleEnvPrm& env) {
  strErr.clear();
  // Every setting is a choice of two.
  if (env.QlfVersion > 1 || env.VariCount > 1 || env.FillAcmp > 1 || env.indivTS > 1) {
    strErr = "invalid style settings! ( " + std::to_string(env.QlfVersion) + " " +
             std::to_string(env.VariCount) + " " + std::to_string(env.FillAcmp) + " " +
             std::to_string(env.indivTS) + " )";
    return failStep(kUnknownEnvValue);
  }
  const styleEnvPrm old = styleEnv;
  styleEnv = env;
  CFabricateSec& style = anadInfo.fabSec;
  // The refits and the part parameters below rebuild the mixer on their way: the edits are
  // carried from the mixer as it was before any of them.
  const mixerEditor before = mixerMngr.styleMixer;
  // Each step runs whatever the one before gave: a half-converted style is
  // still better than one left in the old format.
  convertVariMode(old.VariCount, env.VariCount, style);
  convertIndivTsMode(old, env, style, mixerMngr);
  convertFillAcmp(old, env, style);
  convertQlfVersion(old, env, style);
  if (env.FillAcmp == 1 && style.hasCrossAssignMainFill()) {
    style.resolveCrossAssignMainFill(false);
    // The part parameters' refit rebuilds the song mixer from the song; the user's song-mixer
    // edits belong to the song, which no change of format touches.
    const mixerEditorForSmf songMixer = mixerMngr.smfMixer;
    postProcAssignStylePart(false, style);
    mixerMngr.smfMixer.restoreMixEditorForCancel(songMixer);
  }
  return mixerMngr.remakeStyleMixerAsRetainEditValue(before);
}

Result calvento::convertVariMode(u8 oldVariCount, u8 newVariCount, CFabricateSec& style) {
  if (oldVariCount != 1 || newVariCount != 0) return kOk;
  // An engine that never made its list folds by the default one, not by nothing.
  getVariConvInfo().replaceSection(style);
  makeDefaultVariConvInfo();
  return kOk;
}

Result calvento::convertIndivTsMode(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                                    CFabricateSec& style, ::mixerMngr& mixer) {
  if (oldEnv.indivTS != 0 || newEnv.indivTS != 1) return kOk;
  // The meter the user set for the style, held by the engine's own mixer.
  const tTS ts = mixerMngr.initialSetup.ts;
  if (!style.hasMultipleSectionTS(ts)) return kOk;
  return recalcSectionRangeAsSetStyleTS(ts, style, mixer, newEnv);
}

Result calvento::recalcSectionRangeAsSetStyleTS(const tTS& ts, CFabricateSec& style,
                                                ::mixerMngr& mixer, const styleEnvPrm& env) {
  mixer.initialSetup.ts = ts;
  style.updateTsForSecAll(ts);
  // Each section's extraction would quantise the whole song anew for the same settings.
  quantizedSongCache quantizedSongs(infoSmf, smfOrg);
  for (int section = 0; section < kSectionCount; ++section) {
    unsigned long start = 0, end = 0;
    if (!getSecArea(style, section, start, end)) continue;
    int s = static_cast<int>(start), e = static_cast<int>(end);
    // A section that cannot be refitted keeps its old range.
    updateSectionLengthBasedOnBeat(style, section, s, e);
    updateSectionByIdx(style, mixer, env, section, static_cast<unsigned long>(s),
                       static_cast<unsigned long>(e), &quantizedSongs);
  }
  return kOk;
}

Result calvento::convertFillAcmp(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                                 CFabricateSec& style) const {
  if (oldEnv.FillAcmp == 1 || newEnv.FillAcmp != 1) return kOk;
  forEachAssignment(style, [](const CSecInfo& section, tAsgnInfo& asgn) {
    if (!section.isFill() || asgn.part < kPartBass || asgn.part > kPartPhrase2) return;
    asgn.part = kPartNone;
    asgn.prmMain.resetPrm();  // chord table "-"
    asgn.prmLo.resetPrm();
    asgn.prmHi.resetPrm();
    asgn.split = 0;
  });
  return kOk;
}

Result calvento::convertQlfVersion(const styleEnvPrm& oldEnv, const styleEnvPrm& newEnv,
                                   CFabricateSec& style) const {
  if (oldEnv.QlfVersion != 0 && newEnv.QlfVersion == 0) {
    const Result r = convertQlfVersion_downToQLF1_0(newEnv, style);
    if (failed(r)) return failStep(kDown, r);
  } else if (oldEnv.QlfVersion == 0 && newEnv.QlfVersion == 1) {
    const Result r = convertQlfVersion_upToQLF2_0(newEnv, style);
    if (failed(r)) return failStep(kUp, r);
  }
  return kOk;
}

Result calvento::convertQlfVersion_downToQLF1_0(const styleEnvPrm& newEnv,
                                                CFabricateSec& style) const {
  enum Step : unsigned { kGuitarTableDefaults = 1 };
  const partAssigner assigner(config, newEnv);
  for (int number = 0; number < kSectionCount; ++number) {
    const int index = style.getSectionIndex(number);
    if (index < 0) continue;
    const int tracks = style.getTrkSize(index);
    for (int trk = 0; trk < tracks; ++trk) {
      tAsgnInfo& asgn = style.sections[static_cast<size_t>(index)].trkInfo[trk].asgn;
      // QLF1.0 has the main zone only.
      asgn.prmLo.resetPrm();
      asgn.prmHi.resetPrm();
      asgn.split = 0;
      if (asgn.prmMain.ctab == ctabItem::kDrumCymbal) {
        asgn.prmMain.ctab = ctabItem::kDrumNoCymbal;
      } else if ((asgn.prmMain.ctab == kCtabGuitarStroke ||
                  asgn.prmMain.ctab == kCtabGuitarArpeggio) &&
                 asgn.part != kPartNone) {
        // The guitar tables have no QLF1.0 form: the part's default table replaces them.
        const Result r = assigner.asgnDefaultCtabForPart(index, trk, asgn.part, style);
        if (failed(r)) return failStep(kGuitarTableDefaults, r);
      }
    }
  }
  return kOk;
}

Result calvento::convertQlfVersion_upToQLF2_0(const styleEnvPrm& /*newEnv*/,
                                              CFabricateSec& style) const {
  forEachAssignment(style, [](const CSecInfo&, tAsgnInfo& asgn) {
    if (asgn.prmMain.conv == convRule::kStableLowRoot ||
        asgn.prmMain.conv == convRule::kStableMin11LowCut) {
      asgn.prmMain.conv = convRule::kStableMain;
    }
  });
  return kOk;
}
