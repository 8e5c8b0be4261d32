/*
 * Joins the song mixer, the style mixer, the initial setup and the channel conversion, and derives
 * from them the setups and event verdicts for song and style. Edits flow from song to style:
 * makeSectionSetup reads volume and voice of each section, passes them through smfMixer and stores
 * the outcome in both tables of styleMixer, with the loudest section as the whole-style row. A
 * section's volume is then scaled by the edit of that row, while voice, pan and sends are judged
 * by the song mixer directly. The style tables are copies, so a remake method has to run after the
 * sections or the song mixer change.
 */
#include "core/mixer/mixerMngr.h"

#include <algorithm>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr const char* kMixerElement = "Mixer";

// Both actions carry a new value; volume comes back as the level variant, a voice as the plain
// one.
bool isReplace(int action) {
  return action == kExtractReplace || action == kExtractReplaceLevel;
}

// The song mixer's pan and send edits with their controllers, in the order they are recorded.
struct SendEdit {
  u8 controller;
  std::array<bool, 16> mixerEditorForSmf::State::*flags;
  u8 mixerCh::*field;
};
constexpr SendEdit kSendEdits[] = {
    {10, &mixerEditorForSmf::State::editedPan, &mixerCh::pan},
    {91, &mixerEditorForSmf::State::editedRevSend, &mixerCh::reverb},
    {93, &mixerEditorForSmf::State::editedChoSend, &mixerCh::chorus},
    {94, &mixerEditorForSmf::State::editedVarSend, &mixerCh::variation}};

// Records the channel's song-mixer edits selected by the flags; an edited value
// above 127 is no MIDI value and is left out.
void recordSmfEdits(const mixerEditorForSmf::State& smf, u8 ch, bool volume, CSetupData& setup) {
  const mixerCh& edit = smf.mixEdit.ch[ch];
  // The style passes false for volume because it records a scaled one itself.
  if (volume && smf.editedVolume[ch] && edit.volume <= mixerEvent::kMaxValue) {
    setup.updateCtrl({ch, midi::kControlVolume, edit.volume});
  }
  // All three bytes must be MIDI values, so a program edit on a channel whose bank is still unset
  // records nothing.
  if (smf.editedPro[ch] && mixerEvent::isValidVoice(edit)) {
    setup.updatePro3({ch, edit.msb, edit.lsb, edit.pro});
  }
  for (const SendEdit& send : kSendEdits) {
    const u8 value = edit.*(send.field);
    if ((smf.*(send.flags))[ch] && value <= mixerEvent::kMaxValue) {
      setup.updateCtrl({ch, send.controller, value});
    }
  }
}

// The step of each block, in both directions.
enum BlockStep : unsigned {
  kInitialSetupBlock = 1,
  kSmfMixerBlock = 2,
  kStyleMixerBlock = 3,
  kChannelConversionBlock = 4,
};

}  // namespace

mixerMngr::mixerMngr(CFabricateSec& style) : fabSec(style), initialSetup(true) {}

// The style is not taken from the other manager: the copy works on the one passed in.
mixerMngr::mixerMngr(const mixerMngr& other, CFabricateSec& style)
    : fabSec(style),
      initialSetup(other.initialSetup),
      styleMixer(other.styleMixer),
      smfMixer(other.smfMixer),
      chPartConv(other.chPartConv) {}

mixerMngr& mixerMngr::operator=(const mixerMngr& other) {
  if (this == &other) return *this;
  // Assignment copies the style's contents, unlike the copy constructor above. Managers sharing
  // one style have nothing to copy.
  if (&fabSec != &other.fabSec) fabSec = other.fabSec;
  initialSetup = other.initialSetup;
  styleMixer = other.styleMixer;
  smfMixer = other.smfMixer;
  chPartConv = other.chPartConv;
  return *this;
}

// Each manager keeps its own style; only the setup, both mixers and the conversion change places.
void mixerMngr::swapState(mixerMngr& other) {
  std::swap(initialSetup, other.initialSetup);
  std::swap(styleMixer, other.styleMixer);
  std::swap(smfMixer, other.smfMixer);
  std::swap(chPartConv, other.chPartConv);
}

Result mixerMngr::init() {
  initialSetup.resetForNewSmf();
  smfMixer.reset();
  styleMixer.resetForNewSmf();
  // Comes after the reset because the conversion is built from the initial setup.
  return chPartConv.initChPartConv(initialSetup);
}

Result mixerMngr::initChPartConv() {
  enum Step : unsigned { kChannelParts = 1 };
  if (const Result r = chPartConv.initChPartConv(initialSetup); failed(r)) {
    return failStep(kChannelParts, r);
  }
  return kOk;
}

void mixerMngr::restoreMixerMngr(const mixerMngr& saved) {
  smfMixer.restoreMixEditorForCancel(saved.smfMixer);
  styleMixer.restoreMixEditorForCancel(saved.styleMixer);
}

void mixerMngr::remakeForStyle() {
  // The reset must come first: makeSectionSetup writes only what it finds, so a part that lost its
  // channel would otherwise keep its old values.
  styleMixer.resetForNewSmf();
  makeSectionSetup();
}

void mixerMngr::remakeForStyleKeepingEdits() {
  // The copy has to be taken before the remake, which clears the flags and values that
  // takeEditsFrom reads.
  const mixerEditor before = styleMixer;
  remakeForStyle();
  styleMixer.takeEditsFrom(before);
}

// Fills the section rows and the volume of row 20. For sections at 90, 110 and 100, row 20 gets
// 110, the reference for the ratio that later scales them all.
void mixerMngr::makeSectionSetup() {
  for (u8 part = kPartRhythm1; part <= kPartPhrase2; ++part) {
    // Parts 8-15 become table indexes 0-7, for example part 10 index 2.
    const int p = part & 7;
    u8 loudest = 255;
    for (u8 section = 0; section < kStyleSectionCount; ++section) {
      const u8 ch = fabSec.getChFromPart(section, part);
      if (ch > 15) continue;

      // 255 means no volume found. If no song-mixer edit replaces it, the check against 127 fails
      // and the row keeps its reset volume.
      u8 volume = 255;
      fabSec.getSectionCc(section, ch, midi::kControlVolume, volume);
      int action = kExtractKeep;
      int value = volume;
      smfMixer.checkEventForExtract(ch, mixerEvent::kControlChange, midi::kControlVolume, true,
                                    action, value);
      // Applies even when the section has no volume of its own, so an edit of 90 supplies the
      // missing value.
      if (isReplace(action)) volume = static_cast<u8>(value);
      if (volume <= mixerEvent::kMaxValue && action != kExtractDrop) {
        styleMixer.mixOrg.rows[section][p].volume = volume;
        styleMixer.mixEdit.rows[section][p].volume = volume;
        if (loudest == 255 || loudest < volume) loudest = volume;
      }

      u8 msb = 255;
      u8 lsb = 255;
      u8 program = 255;
      fabSec.getSectionPro(section, ch, msb, lsb, program);
      action = kExtractKeep;
      // Packed the way judge packs a voice. MSB 8, LSB 3, program 20 give 525076; shifting by 16
      // returns 8, shifting by 8 gives 2051, whose low byte is 3, and the low byte itself is 20.
      value = msb * 65536 + lsb * 256 + program;
      smfMixer.checkEventForExtract(ch, mixerEvent::kProgramChange, program, true, action, value);
      if (action == kExtractReplace) {
        msb = static_cast<u8>(value >> 16);
        lsb = static_cast<u8>(value >> 8);
        program = static_cast<u8>(value);
      }
      // A voice is stored whole or not at all. Skipping to the next section here does not lose the
      // volume, which is already stored.
      if (msb > mixerEvent::kMaxValue || lsb > mixerEvent::kMaxValue ||
          program > mixerEvent::kMaxValue || action == kExtractDrop) {
        continue;
      }
      // Both tables get the same voice, so the section shows no difference between song and edit.
      for (mixerData* table : {&styleMixer.mixOrg, &styleMixer.mixEdit}) {
        mixerCh& record = table->rows[section][p];
        record.msb = msb;
        record.lsb = lsb;
        record.pro = program;
      }
    }
    // When no section has a volume, row 20 keeps the one it had.
    if (loudest != 255) {
      styleMixer.mixOrg.rows[mixerData::kCommonRow][p].volume = loudest;
      styleMixer.mixEdit.rows[mixerData::kCommonRow][p].volume = loudest;
    }
  }
}

// Carries the user's volume over as a share of the song's. With 100 edited to 50 and a new song
// volume of 80, the result is 50 * 80 / 100 = 40; an edit to 127 over an old 60 would give 169 and
// stops at 127.
Result mixerMngr::remakeStyleMixerAsRetainEditValue(const mixerEditor& before) {
  remakeForStyle();
  styleMixer.takeEditsFrom(before);
  for (int p = 0; p < mixerData::kParts; ++p) {
    // A part no section plays has no song volume to take a share of, only the reset value in
    // its place: what the user set waits as set for the part's next channel.
    if (!playsInAnySection(static_cast<u8>(kPartRhythm1 + p))) continue;
    // An old song volume of 0 has no ratio, so the carried volume is 0 and the division is
    // avoided.
    const int oldSong = before.mixOrg.rows[mixerData::kCommonRow][p].volume;
    const int oldEdit = before.mixEdit.rows[mixerData::kCommonRow][p].volume;
    u8& volume = styleMixer.mixEdit.rows[mixerData::kCommonRow][p].volume;
    // Starts from the new song volume so that setVolume sees a difference only where the ratio
    // makes one. An unedited 100 becomes 100 * 80 / 100 = 80 and stays unflagged.
    volume = styleMixer.mixOrg.rows[mixerData::kCommonRow][p].volume;
    // The ratio can exceed the MIDI range; saturate instead of wrapping to a quiet value.
    const int carried =
        oldSong == 0 ? 0 : std::min<int>(oldEdit * volume / oldSong, mixerEvent::kMaxValue);
    // Flags a ratio that moved the volume off the song's; a part the user set stays flagged.
    styleMixer.setVolume(static_cast<u8>(p), static_cast<u8>(carried));
  }
  return kOk;
}

bool mixerMngr::playsInAnySection(u8 part) const {
  for (u8 section = 0; section < kStyleSectionCount; ++section) {
    if (fabSec.getChFromPart(section, part) <= 15) return true;
  }
  return false;
}

Result mixerMngr::remakeStyleMixerAsRetainEditValue() {
  // Passes a copy: the other overload resets styleMixer before it reads "before", so the member
  // itself would arrive already cleared.
  return remakeStyleMixerAsRetainEditValue(mixerEditor(styleMixer));
}

Result mixerMngr::updateAsgnPart() {
  return chPartConv.updateAsgnPart(fabSec);
}

CSetupData mixerMngr::affectStyleMixer(const CSetupData& setup, u8 section) const {
  CSetupData result(setup);
  // One snapshot serves all channels, so an edit made meanwhile cannot show up in half of the
  // setup.
  const mixerEditorForSmf::State smf = smfMixer.snapshot();
  for (u8 ch = 0; ch < mixerEditorForSmf::kChannels; ++ch) {
    const u8 part = fabSec.getPartFromCh(section, ch);
    if (part == kPartNone) continue;
    // An edit in either mixer rewrites the volume. The section rows already contain the song
    // mixer's volume from makeSectionSetup, so scaling them covers both: a section at 80 with row
    // 20 moved from 100 to 50 gets 40.
    if (styleMixer.editedVolume[part & 7] || smf.editedVolume[ch]) {
      const u8 volume = fabSec.getChFromPart(section, part) == kNoChannel
                            ? 0
                            : styleMixer.getMixerAffectVolume(section, part & 7);
      result.updateCtrl({ch, midi::kControlVolume, volume});
    }
    recordSmfEdits(smf, ch, false, result);
  }
  return result;
}

CSetupData mixerMngr::affectSmfMixer(const CSetupData& setup) const {
  CSetupData result(setup);
  const mixerEditorForSmf::State smf = smfMixer.snapshot();
  // A song has no sections to scale, so the edited volume is recorded as it stands.
  for (u8 ch = 0; ch < mixerEditorForSmf::kChannels; ++ch) recordSmfEdits(smf, ch, true, result);
  return result;
}

CSetupData mixerMngr::getInitialSetupAffectSmfMixer() const {
  return affectSmfMixer(initialSetup);
}

u8 mixerMngr::getVolume(u8 section, u8 part) const {
  // A part without a channel in this section is silent, whatever the mixer holds for it.
  if (fabSec.getChFromPart(section, part) == kNoChannel) return 0;
  return styleMixer.getMixerAffectVolume(section, part & 7);
}

bool mixerMngr::checkEventForExtractForSmf(u8 ch, u8 status, u8 data, bool keep, int& action,
                                           int& value) const {
  return smfMixer.checkEventForExtract(ch, status, data, keep, action, value);
}

bool mixerMngr::checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep,
                                             int& action, int& value) const {
  const u8 ch = fabSec.getChFromPart(section, part);
  if (ch == kNoChannel) {
    // Rhythm parts and the whole style keep their events; other parts without a
    // channel in the section have nothing to play them.
    action = section == kWholeStyle || part == 8 || part == 9 ? kExtractKeep : kExtractDrop;
    // True comes back with the keep action as well, so the caller has to read the action and not
    // just the result.
    return true;
  }
  const mixerEvent::FlagSet set = mixerEvent::flagSetOf(status, data);
  // Action and value are not written here; only the return value counts.
  if (set == mixerEvent::kNoSet) return false;
  if (set != mixerEvent::kVolume) {
    // Voice, pan and sends come from the song mixer, which keeps what it has no edit for.
    if (ch < mixerEditorForSmf::kChannels) {
      return smfMixer.checkEventForExtract(ch, status, data, keep, action, value);
    }
    // The song mixer would leave the action unwritten for a channel above 15, so it is set here.
    action = kExtractKeep;
    return false;
  }
  const bool smfEdited = smfMixer.isEdited(mixerEvent::kVolume, ch);
  if (!styleMixer.editedVolume[part & 7] && !smfEdited) {
    action = kExtractKeep;
    return false;
  }
  // Without keep the event is only removed. affectStyleMixer puts the scaled volume into the setup
  // under the same condition.
  if (!keep) {
    action = kExtractDrop;
    return true;
  }
  action = kExtractReplace;
  value = styleMixer.getMixerAffectVolume(section, part & 7);
  return true;
}

u8 mixerMngr::getStyleMixerVolume(u8 part) const {
  return styleMixer.getVolumeEdit(part & 7);
}

void mixerMngr::setStyleMixerVolume(u8 part, u8 volume) {
  styleMixer.setVolume(part & 7, volume);
}

void mixerMngr::resetStyleMixerVolume(u8 part) {
  // kPartNone stands for all eight parts, as it does in isEditedVolume.
  if (part == kPartNone) {
    for (u8 p = 0; p < mixerData::kParts; ++p) styleMixer.resetVolume(p);
    return;
  }
  styleMixer.resetVolume(part & 7);
}

bool mixerMngr::isEditedVolume(u8 part) const {
  if (part == kPartNone) {
    return std::any_of(styleMixer.editedVolume.begin(), styleMixer.editedVolume.end(),
                       [](bool edited) { return edited; });
  }
  return styleMixer.editedVolume[part & 7];
}

Result mixerMngr::convToXml(std::vector<std::string>& lines) const {
  // The blocks are collected separately, so a failing one leaves the caller's lines untouched.
  std::vector<std::string> block;
  Result r = initialSetup.convToXml(block);
  if (failed(r)) return failStep(kInitialSetupBlock, r);
  if (r = smfMixer.convToXml(block); failed(r)) return failStep(kSmfMixerBlock, r);
  if (r = styleMixer.convToXml(block); failed(r)) return failStep(kStyleMixerBlock, r);
  if (r = chPartConv.convToXml(block); failed(r)) return failStep(kChannelConversionBlock, r);
  lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", kMixerElement));
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", kMixerElement));
  return kOk;
}

// Nothing is reset first: a block missing from the project keeps its present state, and after an
// error the blocks already read stay changed. The blocks may come in any order, and unknown names
// are passed over.
Result mixerMngr::parseXml(const std::vector<tXmlElement>& children) {
  for (const tXmlElement& element : children) {
    if (element.children.empty()) continue;
    if (element.name == "InitialSetup") {
      if (const Result r = initialSetup.parseXml(element.children); failed(r)) {
        return failStep(kInitialSetupBlock, r);
      }
    } else if (element.name == "SmfMixer") {
      if (const Result r = smfMixer.parseXml(element.children); failed(r)) {
        return failStep(kSmfMixerBlock, r);
      }
    } else if (element.name == "StyleMixer") {
      if (const Result r = styleMixer.parseXml(element.children); failed(r)) {
        return failStep(kStyleMixerBlock, r);
      }
    } else if (element.name == "chConv") {
      if (const Result r = chPartConv.parseXml(element.children); failed(r)) {
        return failStep(kChannelConversionBlock, r);
      }
    }
  }
  return kOk;
}
