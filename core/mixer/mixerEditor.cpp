/*
 * Keeps mixer edits apart from the original values and decides what they do to an event. mixOrg
 * holds the originals and mixEdit the edited values, while flags per part and kind of value say
 * which edits count. Opening a mixer loads the originals, the setters and the accept step raise
 * flags, and checkEventForExtract turns flag and value into a drop or a replacement. Edits live in
 * the common row; the other rows hold section originals, which getMixerAffectVolume scales. The
 * state is saved as XML and read back over the present values.
 */
#include "core/mixer/mixerEditor.h"

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

namespace {

using ICD = infoCommonDecorator;

constexpr const char* kStyleMixerElement = "StyleMixer";
constexpr const char* kEdited = "edited";
constexpr const char* kMixOrgSec = "mixOrgSec";
constexpr const char* kPart = "part";

// Returned when a part element lacks its number; mixerEditor::parseXml wraps it with the step of
// the table being read.
constexpr Result kPartWithoutNumber = 0x80000001;

bool sameProgram(const mixerCh& a, const mixerCh& b) {
  return a.msb == b.msb && a.lsb == b.lsb && a.pro == b.pro;
}

// The edited flags of each flag set, in the order of mixerEvent::FlagSet.
using PartFlags = std::array<bool, mixerEditor::kParts>;
// Indexed by the flag set as a number, so kNoSet has to be ruled out before a lookup. The XML
// names and the lists passed to mixerEditedFlagsXml must keep the same order.
constexpr std::array<PartFlags mixerEditor::*, mixerEditedFlagsXml::kSets> kFlagsOfSet = {
    &mixerEditor::editedPro,     &mixerEditor::editedVolume,  &mixerEditor::editedPan,
    &mixerEditor::editedRevSend, &mixerEditor::editedChoSend, &mixerEditor::editedVarSend};

}  // namespace

// --- mixerEvent ---

mixerEvent::FlagSet mixerEvent::flagSetOf(u8 status, u8 data) {
  if (status == kProgramChange) return kPro;
  if (status != kControlChange) return kNoSet;
  switch (data) {
    // Both bank select controllers count as part of the program, so an edited voice covers bank
    // and program events together.
    case 0:
    case 32:
      return kPro;
    case 7:
      return kVolume;
    case 10:
      return kPan;
    case 91:
      return kRevSend;
    case 93:
      return kChoSend;
    case 94:
      return kVarSend;
    default:
      return kNoSet;
  }
}

// Null for kPro, whose value spans three fields, and for kNoSet. Callers must turn these aside
// before using the pointer.
u8 mixerCh::*mixerEvent::valueField(FlagSet set) {
  switch (set) {
    case kVolume:
      return &mixerCh::volume;
    case kPan:
      return &mixerCh::pan;
    case kRevSend:
      return &mixerCh::reverb;
    case kChoSend:
      return &mixerCh::chorus;
    case kVarSend:
      return &mixerCh::variation;
    default:
      return nullptr;
  }
}

// True means the edit governs the event, with the verdict in action; on false both outputs stay as
// they were. The edited value is checked before keep, so an unusable edit cannot cause a drop.
bool mixerEvent::judge(FlagSet set, bool flagged, const mixerCh& edit, bool keep, int& action,
                       int& value) {
  if (!flagged || set == kNoSet) return false;
  int edited = 0;
  if (set == kPro) {
    if (!isValidVoice(edit)) return false;
    // Bank MSB 1, LSB 2 and program 3 give 0x010203.
    edited = edit.msb << 16 | edit.lsb << 8 | edit.pro;
  } else {
    edited = edit.*valueField(set);
    if (edited > kMaxValue) return false;
  }
  if (!keep) {
    action = kExtractDrop;
    return true;
  }
  action = set == kVolume || set == kVarSend ? kExtractReplaceLevel : kExtractReplace;
  value = edited;
  return true;
}

// --- mixerEditedFlagsXml ---

namespace {
constexpr std::array<const char*, mixerEditedFlagsXml::kSets> kFlagSetNames = {
    "editedPro", "editedVolume", "editedPan", "editedRevSend", "editedChoSend", "editedVarSend"};
}  // namespace

void mixerEditedFlagsXml::convToXml(bool edited,
                                    const std::array<std::span<const bool>, kSets>& sets,
                                    std::vector<std::string>& lines) {
  lines.push_back(ICD::formatXmlLine("  <%s>%d</%s>\n", kEdited, edited ? 1 : 0, kEdited));
  for (int set = 0; set < kSets; ++set) {
    const char* name = kFlagSetNames[set];
    for (size_t index = 0; index < sets[set].size(); ++index) {
      lines.push_back(ICD::formatXmlLine("  <%s part=\"%zu\">%d</%s>\n", name, index,
                                         sets[set][index] ? 1 : 0, name));
    }
  }
}

// True means the element belongs to the flags, even if its value could not be read. An unreadable
// value or a part index out of range leaves the stored flags alone, while a missing part attribute
// sets error.
bool mixerEditedFlagsXml::parseXml(const tXmlElement& element, bool& edited,
                                   const std::array<std::span<bool>, kSets>& sets, Result& error) {
  error = kOk;
  int flag = 0;
  auto readFlag = [&element, &flag] {
    return !element.text.empty() && ICD::getNumInRangeFromXmlText(element.text.front(), 0, 1, flag);
  };
  if (element.name == kEdited) {
    if (readFlag()) edited = flag == 1;
    return true;
  }
  for (int set = 0; set < kSets; ++set) {
    if (element.name != kFlagSetNames[set]) continue;
    int index = 0;
    if (!ICD::getNumFromXmlAtri(element.attr, "part", index)) {
      // Steps count from 1 in flag-set order, so editedPan, at index 2, fails as 3. The six sets
      // end at 6, and the table steps of mixerEditor::parseXml begin at 7.
      error = failStep(static_cast<unsigned>(set + 1));
    } else if (index >= 0 && static_cast<size_t>(index) < sets[set].size() && readFlag()) {
      sets[set][index] = flag == 1;
    }
    return true;
  }
  return false;
}

// --- mixerData ---

Result mixerData::convRowToXml(const std::string& openLine, const std::string& name, int row,
                               std::vector<std::string>& lines) const {
  // After a failure the opening line and the parts already converted remain in lines.
  lines.push_back(openLine);
  for (int part = 0; part < kParts; ++part) {
    std::vector<std::string> record;
    if (const Result r = rows[row][part].convToXml(kPart, part, record); failed(r)) return r;
    XmlFormatter::appendIndented(record, lines);
  }
  lines.push_back(ICD::formatXmlLine("</%s>\n", name.c_str()));
  return kOk;
}

Result mixerData::convToXml(const std::string& name, std::vector<std::string>& lines) const {
  return convRowToXml(ICD::formatXmlLine("<%s>\n", name.c_str()), name, kCommonRow, lines);
}

Result mixerData::convToXmlOfSec(const std::string& name, int row,
                                 std::vector<std::string>& lines) const {
  enum Step : unsigned { kRowOutOfRange = 1 };
  if (row < 0 || row >= kRows) return failStep(kRowOutOfRange);
  // The row stands as a bare number behind the name, where mixerEditor::parseXml reads it back.
  return convRowToXml(ICD::formatXmlLine("<%s %d>\n", name.c_str(), row), name, row, lines);
}

Result mixerData::parseXml(int row, const std::vector<tXmlElement>& children) {
  // A row outside the table is ignored here, whereas convToXmlOfSec reports it.
  if (row < 0 || row >= kRows) return kOk;
  for (const tXmlElement& child : children) {
    if (child.name != kPart || child.children.empty()) continue;
    int part = 0;
    // A missing number ends the reading, but one outside the table is passed over. Parts read
    // before the error stay changed.
    if (!ICD::getNumFromXmlAtri(child.attr, "no", part)) return kPartWithoutNumber;
    if (part < 0 || part >= kParts) continue;
    rows[row][part].parseXml(child.children);
  }
  return kOk;
}

// --- mixerEditor ---

mixerCh mixerEditor::resetRecord(int part) {
  return mixerCh{.flag = 0,
                 .msb = static_cast<u8>(part == 1 ? 127 : 0),
                 .lsb = 0,
                 .pro = 0,
                 .volume = 100,
                 .pan = 64,
                 .reverb = 40,
                 .chorus = 0,
                 .variation = 0};
}

// Resets the section rows as well as the common one, then copies, so the edited table starts equal
// to the originals.
void mixerEditor::resetForNewSmf() {
  resetEditFlag();
  for (auto& row : mixOrg.rows) {
    for (int part = 0; part < kParts; ++part) row[part] = resetRecord(part);
  }
  mixEdit = mixOrg;
}

void mixerEditor::resetEditFlag() {
  edited = false;
  for (auto* flags :
       {&editedPro, &editedVolume, &editedPan, &editedRevSend, &editedChoSend, &editedVarSend}) {
    flags->fill(false);
  }
}

// Existing edits win: the originals are copied only while the mixer is not marked as edited.
void mixerEditor::copyMixEdit() {
  if (!edited) mixEdit = mixOrg;
}

// Clears the part's flags along with its values, because a raised flag would go on replacing
// events, now with the original value. The overall edited mark stays as it was.
void mixerEditor::resetPart(u8 part) {
  if (part >= kParts) return;
  mixEdit.rows[kCommonRow][part] = mixOrg.rows[kCommonRow][part];
  for (auto* flags :
       {&editedPro, &editedVolume, &editedPan, &editedRevSend, &editedChoSend, &editedVarSend}) {
    (*flags)[part] = false;
  }
}

void mixerEditor::resetVolume(u8 part) {
  if (part >= kParts) return;
  mixEdit.rows[kCommonRow][part].volume = mixOrg.rows[kCommonRow][part].volume;
  editedVolume[part] = false;
}

// On entry data holds the originals; on return it holds the edits if the mixer is marked as
// edited, otherwise the originals again.
void mixerEditor::procForOpenMixer(mixerData& data) {
  mixOrg = data;
  if (!edited) mixEdit = mixOrg;
  data = mixEdit;
}

// Marks the mixer as edited even if nothing differs. Flags are raised but not cleared, so going
// back to an earlier value keeps them. The comparison needs the old mixEdit, which is why it is
// replaced last.
void mixerEditor::procForAcceptMixer(const mixerData& data) {
  edited = true;
  for (int part = 0; part < kParts; ++part) {
    const mixerCh& now = mixEdit.rows[kCommonRow][part];
    const mixerCh& next = data.rows[kCommonRow][part];
    if (!sameProgram(now, next)) editedPro[part] = true;
    if (now.volume != next.volume) editedVolume[part] = true;
    if (now.pan != next.pan) editedPan[part] = true;
    if (now.reverb != next.reverb) editedRevSend[part] = true;
    if (now.chorus != next.chorus) editedChoSend[part] = true;
    if (now.variation != next.variation) editedVarSend[part] = true;
  }
  mixEdit = data;
}

// Brings back flags and edited values but leaves mixOrg as it is now.
void mixerEditor::restoreMixEditorForCancel(const mixerEditor& saved) {
  edited = saved.edited;
  editedPro = saved.editedPro;
  editedVolume = saved.editedVolume;
  editedPan = saved.editedPan;
  editedRevSend = saved.editedRevSend;
  editedChoSend = saved.editedChoSend;
  editedVarSend = saved.editedVarSend;
  mixEdit = saved.mixEdit;
}

// Merges instead of copying: values flagged in before overwrite the present ones, the rest stay.
// If before flags just the pan of part 2, this editor's volume for part 2 is kept.
void mixerEditor::takeEditsFrom(const mixerEditor& before) {
  for (int part = 0; part < kParts; ++part) {
    mixerCh& now = mixEdit.rows[kCommonRow][part];
    const mixerCh& set = before.mixEdit.rows[kCommonRow][part];
    for (int kind = mixerEvent::kPro; kind <= mixerEvent::kVarSend; ++kind) {
      PartFlags mixerEditor::*flags = kFlagsOfSet[static_cast<size_t>(kind)];
      if (!(before.*flags)[part]) continue;
      (this->*flags)[part] = true;
      if (kind == mixerEvent::kPro) {
        now.msb = set.msb;
        now.lsb = set.lsb;
        now.pro = set.pro;
      } else {
        u8 mixerCh::*field = mixerEvent::valueField(static_cast<mixerEvent::FlagSet>(kind));
        now.*field = set.*field;
      }
    }
  }
  edited = edited || before.edited;
}

void mixerEditor::setPro(u8 part, u8 msb, u8 lsb, u8 program) {
  if (part >= kParts) return;
  mixerCh& record = mixEdit.rows[kCommonRow][part];
  // Setting the voice already stored is no edit and raises no flag.
  if (record.msb == msb && record.lsb == lsb && record.pro == program) return;
  record.msb = msb;
  record.lsb = lsb;
  record.pro = program;
  editedPro[part] = true;
  edited = true;
}

// The field and the flags must belong to the same kind of value, as in the setters below. An
// unchanged value raises no flag.
void mixerEditor::setValue(u8 part, u8 mixerCh::*field, std::array<bool, kParts>& flags, u8 value) {
  if (part >= kParts) return;
  u8& stored = mixEdit.rows[kCommonRow][part].*field;
  if (stored == value) return;
  stored = value;
  flags[part] = true;
  edited = true;
}

void mixerEditor::setVolume(u8 part, u8 value) {
  setValue(part, &mixerCh::volume, editedVolume, value);
}
void mixerEditor::setPan(u8 part, u8 value) {
  setValue(part, &mixerCh::pan, editedPan, value);
}
void mixerEditor::setRevSend(u8 part, u8 value) {
  setValue(part, &mixerCh::reverb, editedRevSend, value);
}
void mixerEditor::setChoSend(u8 part, u8 value) {
  setValue(part, &mixerCh::chorus, editedChoSend, value);
}
void mixerEditor::setVarSend(u8 part, u8 value) {
  setValue(part, &mixerCh::variation, editedVarSend, value);
}

// Scales a section's original volume by the change of the common one: 80, with the common volume
// moved from 100 to 50, gives 80 * 50 / 100 = 40. A row beyond the common one gives 100.
u8 mixerEditor::getMixerAffectVolume(u8 row, u8 part) const {
  if (row > kCommonRow) return 100;
  const int p = part & 7;
  const u8 common = mixOrg.rows[kCommonRow][p].volume;
  // Avoids a division by zero.
  if (common == 0) return 1;
  const double scaled =
      static_cast<double>(mixOrg.rows[row][p].volume) * mixEdit.rows[kCommonRow][p].volume / common;
  // A louder edit saturates at the loudest MIDI volume rather than falling back.
  if (scaled >= 128.0) return mixerEvent::kMaxValue;
  // The fraction is cut off: 100 * 90 / 127 is about 70.87 and gives 70.
  return static_cast<u8>(scaled);
}

bool mixerEditor::checkEventForExtract(u8 part, u8 status, u8 data, bool keep, int& action,
                                       int& value) const {
  if (!edited || part >= kParts) return false;
  const mixerEvent::FlagSet set = mixerEvent::flagSetOf(status, data);
  if (set == mixerEvent::kNoSet) return false;
  const PartFlags& flags = this->*kFlagsOfSet[static_cast<size_t>(set)];
  return mixerEvent::judge(set, flags[part], mixEdit.rows[kCommonRow][part], keep, action, value);
}

Result mixerEditor::convToXml(std::vector<std::string>& lines) const {
  lines.push_back(ICD::formatXmlLine("<%s>\n", kStyleMixerElement));
  mixerEditedFlagsXml::convToXml(
      edited, {editedPro, editedVolume, editedPan, editedRevSend, editedChoSend, editedVarSend},
      lines);
  // Collected apart so that the tables can be indented one level; the flag lines above bring their
  // own indent.
  std::vector<std::string> block;
  mixOrg.convToXml(mixerXml::kMixOrg, block);
  for (int row = 0; row < kCommonRow; ++row) mixOrg.convToXmlOfSec(kMixOrgSec, row, block);
  mixEdit.convToXml(mixerXml::kMixEdit, block);
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(ICD::formatXmlLine("</%s>\n", kStyleMixerElement));
  return kOk;
}

// Reads over the present state: a table element that is absent or has no children leaves its
// values alone, and unknown names are ignored. A failure returns at once and keeps what was read
// before it.
Result mixerEditor::parseXml(const std::vector<tXmlElement>& children) {
  enum Step : unsigned { kOriginalMixer = 7, kOriginalSectionMixer = 8, kEditedMixer = 9 };
  for (const tXmlElement& element : children) {
    Result error = kOk;
    if (mixerEditedFlagsXml::parseXml(
            element, edited,
            {editedPro, editedVolume, editedPan, editedRevSend, editedChoSend, editedVarSend},
            error)) {
      if (failed(error)) return error;
      continue;
    }
    if (element.children.empty()) continue;
    if (element.name == mixerXml::kMixOrg) {
      if (const Result r = mixOrg.parseXml(kCommonRow, element.children); failed(r)) {
        return failStep(kOriginalMixer, r);
      }
    } else if (element.name == kMixOrgSec) {
      // The row is the bare number after the name; without one the element names no row,
      // and reading it as row 0 would replace that section's values.
      int row = -1;
      if (!ICD::readXmlNumber(element.attr, row) || row < 0 || row >= kCommonRow) continue;
      if (const Result r = mixOrg.parseXml(row, element.children); failed(r)) {
        return failStep(kOriginalSectionMixer, r);
      }
    } else if (element.name == mixerXml::kMixEdit) {
      if (const Result r = mixEdit.parseXml(kCommonRow, element.children); failed(r)) {
        return failStep(kEditedMixer, r);
      }
    }
  }
  return kOk;
}
