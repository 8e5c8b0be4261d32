/*
 * Edits the channel settings of one section at a time on working copies of all twenty sections, so
 * the core's style stays as it was until applyToCore. sectionNo_ and trackNo_ pick the record that
 * track() returns, and the getters and combo handlers work on that record. Conversion rules pass
 * through allowedRule, which replaces a rule the zone may not use. applyToCore compares each copy
 * with the style, stores it and has the changed sections extracted again.
 */
#include "app/detail/DetailParameter.h"

#include <QDebug>
#include <QString>
#include <algorithm>

#include "app/detail/internal/detailLog.h"
#include "app/qml/MessageDialog.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/StylePartNames.h"
#include "core/convert/TavirelCore.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/model/noteConvSel.h"
#include "core/project/CalventoConfig.h"
#include "core/project/configSysEntries.h"

namespace DetailEdit {
namespace {

// Attributes run from 0 to 11; getAtri cuts anything higher down to 12, one past the last.
constexpr int kAttributeCount = 12;
constexpr int kRuleCount = 16;
constexpr u8 kVastaOn = 1;
// A span of 11 semitones covers twelve notes, a full octave, such as 36 to 47.
constexpr int kMinLimitSpan = 11;
constexpr int kVastaHiLimLimit = 96;  // C6
constexpr int kLastKey = 23;

// Extraction flags of the write-back, as the section extraction reads them.
constexpr unsigned long kCheck = 0x02;
// The masks overlap on purpose of use: 0x0A holds the 0x02 of kCheck, and 0x10A holds all of 0x0A,
// so joining them with OR loses nothing.
constexpr unsigned long kRecheckParts = 0x0A;
constexpr unsigned long kKeepChConv = 0x40;
constexpr unsigned long kPartMoved = 0x10A;
constexpr unsigned long kAreaMoved = 0x132;

size_t at(int index) {
  return static_cast<size_t>(index);
}

// Lists of different length are unequal. Only the four fields below count, so a difference in any
// other field of a chord is not seen.
bool sameChords(const std::vector<tChord>& a, const std::vector<tChord>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const tChord& x, const tChord& y) {
    return x.root == y.root && x.type == y.type && x.bassRoot == y.bassRoot &&
           x.bassType == y.bassType;
  });
}

}  // namespace

// A section or channel out of range falls back to 0, so track() can index without checks from the
// start.
DetailParameter::DetailParameter(TavirelCore& core, int section, int channel,
                                 const tConfigSys& config, QObject* parent)
    : QObject(parent),
      core_(core),
      workingSections_(kSectionCount),
      sectionNo_(section >= 0 && section < kSectionCount ? section : 0),
      trackNo_(channel >= 0 && channel < kChannelCount ? channel : 0),
      config_(config) {
  const CFabricateSec& style = core_.getAnadInfo().fabSec;
  for (int n = 0; n < kSectionCount; ++n) {
    CSecInfo& working = workingSections_[at(n)];
    // A section the style lacks keeps these sixteen default records, so it can still be selected
    // and shown.
    working.trkInfo.resize(kChannelCount);
    for (int d = 0; d < style.getSectionSize(); ++d) {
      // The copies are ordered by sectionName, the style's records in their own order, so they are
      // matched by name; a nonzero result means the names differ. If record 0 bears the name at
      // index 4, it is copied to working section 4.
      if (style.compareName(d, sectionName[at(n)])) continue;
      working = *style.getSection(d);
      break;
    }
    // A damaged project may hold fewer records; the popup addresses all sixteen channels.
    if (working.trkInfo.size() < kChannelCount) working.trkInfo.resize(kChannelCount);
  }
}

DetailParameter::~DetailParameter() {
  // Sent while the QObject base still exists, so connected receivers hear it and an audition does
  // not outlive the popup.
  emit signalStopAudition();
}

CTrkInfo& DetailParameter::track() {
  // Needs no range check: the constructor and the two selection handlers keep both numbers in
  // range, and the constructor gives each section at least sixteen tracks.
  return workingSections_[at(sectionNo_)].trkInfo[at(trackNo_)];
}

const CTrkInfo& DetailParameter::track() const {
  return workingSections_[at(sectionNo_)].trkInfo[at(trackNo_)];
}

int DetailParameter::getAtri() const {
  return std::min<int>(track().asgn.atri, kAttributeCount);
}

int DetailParameter::getSplit() const {
  return track().asgn.split;
}

int DetailParameter::getPart() const {
  // Anything above 16 is reported as 16, no part.
  return std::min<int>(track().asgn.part, kNoPart);
}

std::vector<std::string> DetailParameter::getCtabMainList() const {
  std::vector<std::string> list;
  core_.getCtabMainList(list);
  return list;
}

std::string DetailParameter::getCtabMain() const {
  return TavirelCore::convIndexToItemCtabMain(track().asgn.prmMain.ctab);
}

std::string DetailParameter::getCtabLo() const {
  return nameForValue<int>(ctabLoName, track().asgn.prmLo.ctab);
}

bool DetailParameter::isVasta() const {
  // The high zone's table field serves as the on/off switch: 1 is on, any other value counts as
  // off.
  return track().asgn.prmHi.ctab == kVastaOn;
}

bool DetailParameter::isQlf1_0() const {
  return core_.getStyleEnv().QlfVersion == 0;
}

bool DetailParameter::isFreeConvSelection() const {
  return config_[TavirelCore::kSysFreeConvSelection] != 0;
}

bool DetailParameter::isMainRuleAllowed(int rule) const {
  // Free selection in the configuration opens all rules; otherwise the answer depends on the
  // zone's current table, so a change of table can make the stored rule invalid.
  return isFreeConvSelection() ||
         isNoteConvSelItemForMainZone(isQlf1_0(), track().asgn.prmMain.ctab, static_cast<u8>(rule));
}

bool DetailParameter::isLoRuleAllowed(int rule) const {
  // The low zone's choice depends on whether a split is set, not on its table.
  return isFreeConvSelection() ||
         isNoteConvSelItemForLoZone(track().asgn.split != 0, static_cast<u8>(rule));
}

u8 DetailParameter::defaultRule(const tCTabPrm& zone, bool mainZone) const {
  return getDefaultNoteConv(zone.ctab, mainZone, config_[kSysDefaultConvertMode],
                            config_[kSysIntroTest] != 0);
}

std::vector<std::string> DetailParameter::getConvMainList() const {
  std::vector<std::string> list;
  for (int rule = 0; rule < kRuleCount; ++rule) {
    // Forbidden rules are left out, so a list position is not a rule number: if rule 1 is barred,
    // rule 2 stands at position 1. That is why the handlers take names.
    if (isMainRuleAllowed(rule)) list.push_back(convName[at(rule)]);
  }
  return list;
}

std::vector<std::string> DetailParameter::getConvLoList() const {
  std::vector<std::string> list;
  for (int rule = 0; rule < kRuleCount; ++rule) {
    if (isLoRuleAllowed(rule)) list.push_back(convName[at(rule)]);
  }
  return list;
}

// Corrects the zone in place: an allowed rule stays, a forbidden one is overwritten with the
// default for the zone's table. The caller gets the rule that is now stored.
int DetailParameter::allowedRule(tCTabPrm& zone, bool mainZone) {
  const bool allowed = mainZone ? isMainRuleAllowed(zone.conv) : isLoRuleAllowed(zone.conv);
  if (!allowed) zone.conv = defaultRule(zone, mainZone);
  return zone.conv;
}

// Not const, because reading can repair the working copy; a table changed since the last read may
// have made the rule invalid.
std::string DetailParameter::getConvMain() {
  return nameForValue<int>(convName, allowedRule(track().asgn.prmMain, true));
}

std::string DetailParameter::getConvLo() {
  return nameForValue<int>(convName, allowedRule(track().asgn.prmLo, false));
}

int DetailParameter::getHiKeyMain() const {
  return track().asgn.prmMain.HiKey;
}

int DetailParameter::getHiKeyLo() const {
  return track().asgn.prmLo.HiKey;
}

int DetailParameter::getLoLimMain() const {
  return track().asgn.prmMain.LoLim;
}

int DetailParameter::getLoLimLo() const {
  return track().asgn.prmLo.LoLim;
}

int DetailParameter::getHiLimMain() const {
  return track().asgn.prmMain.HiLim;
}

int DetailParameter::getHiLimLo() const {
  return track().asgn.prmLo.HiLim;
}

int DetailParameter::getKeySigSec() const {
  // The section stores three keys side by side, and the mode tells which one counts; an unknown
  // mode reads as 0.
  const CSecInfo& section = workingSections_[at(sectionNo_)];
  switch (section.keySigMode) {
    case CSecInfo::kKeySigSmf:
      return section.keySigSmf;
    case CSecInfo::kKeySigEst:
      return section.keySigEst;
    case CSecInfo::kKeySigMan:
      return section.keySigMan;
    default:
      return 0;
  }
}

// Both zones must pass, whether or not a split is set. Limits 36 and 47 give 11 and pass, 36 and
// 46 give 10 and fail, and a high limit below the low one gives a negative span and fails too.
bool DetailParameter::isLimitIntervalOK() const {
  const tAsgnInfo& asgn = track().asgn;
  return int{asgn.prmMain.HiLim} - int{asgn.prmMain.LoLim} >= kMinLimitSpan &&
         int{asgn.prmLo.HiLim} - int{asgn.prmLo.LoLim} >= kMinLimitSpan;
}

bool DetailParameter::isHiLimOK() const {
  const tAsgnInfo& asgn = track().asgn;
  // The bound applies only with Vasta on: a main high limit of 95 passes, 96 does not.
  return asgn.prmHi.ctab != kVastaOn || asgn.prmMain.HiLim < kVastaHiLimLimit;
}

void DetailParameter::currentIndexChangedCmbSec(int idx) {
  // Sent before the section changes, and also when the index is then refused.
  emit signalStopAudition();
  if (idx >= 0 && idx < kSectionCount) sectionNo_ = idx;
}

void DetailParameter::currentIndexChangedCmbTrk(int idx) {
  if (idx >= 0 && idx < kChannelCount) trackNo_ = idx;
}

void DetailParameter::currentIndexChangedCmbSplit(int idx) {
  track().asgn.split = static_cast<u8>(idx);
}

// Returns the part the channel really has afterwards, which may differ from the one asked for, so
// the caller can set its combo box to it.
int DetailParameter::currentIndexChangedCmbPart(int idx) {
  CSecInfo& section = workingSections_[at(sectionNo_)];
  // Any number of channels may have no part, so only a real part is checked for a second owner.
  if (idx != kNoPart) {
    int other = -1;
    infoCommonDecorator::checkSamePartAssignCfg(section, static_cast<u8>(trackNo_),
                                                static_cast<u8>(idx), other);
    if (other >= 0 && other < kChannelCount) {
      const QString otherNo = QString::number(other + 1);
      const QString message =
          QStringLiteral("The ") + QString::fromStdString(stylePartLongName(idx)) +
          QStringLiteral(" part already has Channel") + otherNo + QStringLiteral(" assigned. ") +
          QStringLiteral("Do you want to unassign Channel") + otherNo +
          QStringLiteral(" and assign Channel") + QString::number(trackNo_ + 1) +
          QStringLiteral(" instead?");
      // Only a YES moves the part; a dialog nobody answered leaves both channels alone.
      if (showMessageDialog(AlertLevelQuestion, QStringLiteral("Tavirel"), message,
                            QStringLiteral("YES"), QStringLiteral("NO")) != 0) {
        // Nothing has been written yet, so the old part is still the right answer.
        return getPart();
      }
      // The other channel gives up the part first, keeping each part on one channel within the
      // section.
      section.trkInfo[at(other)].asgn.part = kNoPart;
    }
  }
  track().asgn.part = static_cast<u8>(idx);
  return idx;
}

void DetailParameter::currentIndexChangedCmbCtabMain(const std::string& name) {
  track().asgn.prmMain.ctab = TavirelCore::convItemToIndexCtabMain(name);
}

void DetailParameter::currentIndexChangedCmbConvMain(std::string& name) {
  const std::optional<size_t> row = valueForName(convName, name);
  tCTabPrm& zone = track().asgn.prmMain;
  // An unknown name becomes rule 0, which the next call replaces if the zone may not use it.
  zone.conv = static_cast<u8>(row.value_or(0));
  allowedRule(zone, true);
  // Comes after the rule is settled, so the core works with the final rule and not a forbidden
  // one.
  onChangedKeySig();
  // name goes in as the wish and comes out as the rule actually stored, so the caller can show the
  // correction.
  name = convName[zone.conv];
}

void DetailParameter::currentIndexChangedCmbConvLo(std::string& name) {
  const std::optional<size_t> row = valueForName(convName, name);
  tCTabPrm& zone = track().asgn.prmLo;
  zone.conv = static_cast<u8>(row.value_or(0));
  allowedRule(zone, false);
  onChangedKeySig();
  name = convName[zone.conv];
}

void DetailParameter::currentIndexChangedCmbKeySigSec(int idx) {
  if (idx < 0 || idx > kLastKey) return;
  CSecInfo& section = workingSections_[at(sectionNo_)];
  // Choosing a key switches the section to the manual key; the other two stored keys are kept but
  // no longer read by getKeySigSec.
  section.keySigMode = CSecInfo::kKeySigMan;
  section.keySigMan = static_cast<u8>(idx);
  onChangedKeySig();
}

void DetailParameter::currentIndexChangedCmbHiKeyMain(int idx) {
  track().asgn.prmMain.HiKey = static_cast<u8>(idx);
}

void DetailParameter::currentIndexChangedCmbHiKeyLo(int idx) {
  track().asgn.prmLo.HiKey = static_cast<u8>(idx);
}

void DetailParameter::currentIndexChangedCmbLoLimMain(int idx) {
  track().asgn.prmMain.LoLim = static_cast<u8>(idx);
}

void DetailParameter::currentIndexChangedCmbLoLimLo(int idx) {
  track().asgn.prmLo.LoLim = static_cast<u8>(idx);
}

void DetailParameter::currentIndexChangedCmbHiLimMain(int idx) {
  track().asgn.prmMain.HiLim = static_cast<u8>(idx);
}

void DetailParameter::currentIndexChangedCmbHiLimLo(int idx) {
  track().asgn.prmLo.HiLim = static_cast<u8>(idx);
}

void DetailParameter::checkedRadioVasta(bool on) {
  track().asgn.prmHi.ctab = on ? kVastaOn : 0;
}

void DetailParameter::onChangedKeySig() {
  // The core re-fits only when the configuration asks for it.
  core_.onChangedKeySig(workingSections_[at(sectionNo_)]);
}

// Compares the style's record at index with a working copy and gathers what the extraction must
// redo; 0 means no difference was found. index counts the style's own records, not the working
// sections.
unsigned long DetailParameter::changesAgainst(int index, const CSecInfo& working) const {
  const CFabricateSec& style = core_.getAnadInfo().fabSec;
  unsigned long mask = 0;
  if (style.getTimeS(index) != working.timeS || style.getTimeE(index) != working.timeE) {
    mask |= kAreaMoved;
  }
  if (style.getKeySigMode(index) != working.keySigMode ||
      style.getKeySigSmf(index) != working.keySigSmf ||
      style.getKeySigEst(index) != working.keySigEst ||
      style.getKeySigMan(index) != working.keySigMan || style.getTsN(index) != working.tsN ||
      style.getTsD(index) != working.tsD) {
    mask |= kRecheckParts;
  }
  // The smallest of the three sizes is used so that neither side is read past its end when the
  // style holds fewer tracks than the padded copy.
  const int tracks =
      std::min({style.getTrkSize(index), kChannelCount, static_cast<int>(working.trkInfo.size())});
  for (int k = 0; k < tracks; ++k) {
    const tAsgnInfo& asgn = working.trkInfo[at(k)].asgn;
    const u8 trk = static_cast<u8>(k);
    if (asgn.split != style.getSplit(index, trk)) mask |= kRecheckParts;
    // Moving a part from channel 3 to 5 trips this on both tracks and gives 0x10A; a changed limit
    // adds 0x02, which is already in it.
    if (asgn.part != style.getStylePart(index, trk)) mask |= kPartMoved;
    if (!style.isSameCtab(index, trk, asgn)) mask |= kRecheckParts;
    if (!style.isSameLimit(index, trk, asgn)) mask |= kCheck;
    if (!style.isSameConv(index, trk, asgn)) mask |= kRecheckParts;
    if (!style.isSameQntData(index, trk, asgn.qnt) || !style.isSameConvAdjust(index, trk, asgn)) {
      mask |= kCheck;
    }
  }
  const CSecInfo* current = style.getSection(index);
  if (current != nullptr && !sameChords(current->chords, working.chords)) mask |= kCheck;
  return mask;
}

void DetailParameter::applyToCore() {
  const CFabricateSec& style = core_.getAnadInfo().fabSec;
  std::vector<unsigned long> changes(kSectionCount, 0);
  for (int n = 0; n < kSectionCount; ++n) {
    const CSecInfo& working = workingSections_[at(n)];
    // There is no break: each record bearing the name gets the working copy, and their flags are
    // joined.
    for (int d = 0; d < style.getSectionSize(); ++d) {
      if (style.compareName(d, sectionName[at(n)])) continue;
      // The comparison must come before the store, as afterwards the style would hold the new
      // values and show no change.
      changes[at(n)] |= changesAgainst(d, working);
      core_.setAnadInfoSec(d, working);
    }
  }
  // Edits of other sections than the current one must be extracted too, or the style keeps
  // their old notes while the project shows the new settings.
  changes[at(sectionNo_)] |= kKeepChConv;
  // Runs as a second loop so that all sections are stored before the first one is extracted.
  for (int n = 0; n < kSectionCount; ++n) {
    // The current section has just been given a flag, so it is extracted even when nothing in it
    // changed; the others are skipped when equal.
    if (changes[at(n)] == 0) continue;
    // A section with only a new limit is called with 0x02 | 0x40 = 0x42. A failing result is
    // logged and the loop goes on to the next section.
    const Result result = core_.updateSectionExtract(n, changes[at(n)] | kKeepChConv);
    qCDebug(detailLog) << "applyToCore section" << n << "flags" << changes[at(n)] << "result"
                       << result;
  }
}

}  // namespace DetailEdit
