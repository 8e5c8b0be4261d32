/*
 * Holds two mixer tables per song channel, the song's values and the user's, and judges from them
 * whether a MIDI event is kept, dropped or given the edited value. Song values are written to both
 * tables, user edits to the edited table along with a flag, and it is the flags, not a comparison
 * of the tables, that decide in checkEventForExtract. The channel flags and the overall flag are
 * set separately; copyMixEdit looks at the overall one alone. The mutex is not recursive, so a
 * method that holds it must not call one that locks; setEditFlags and parseXmlLocked take the
 * state as an argument for that reason.
 */
#include "core/mixer/mixerEditorForSmf.h"

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

namespace {

using ICD = infoCommonDecorator;
using Lock = std::lock_guard<std::mutex>;

constexpr const char* kSmfMixerElement = "SmfMixer";
constexpr const char* kRecord = "ch";

constexpr Result kRecordWithoutNumber = 0x80000001;

bool isMixerChannel(u8 ch) {
  return ch < mixerEditorForSmf::kChannels;
}

// The edited-flag set of the state (const or not) that an event's set selects.
template <typename State>
auto& flagsOf(State& state, mixerEvent::FlagSet set) {
  using S = mixerEditorForSmf::State;
  // Indexed by FlagSet, so the order must follow the enum from kPro (0) to kVarSend (5). kNoSet is
  // -1 and would read before the table; callers rule it out first.
  static constexpr std::array<std::array<bool, 16> S::*, 6> kSets = {
      &S::editedPro,     &S::editedVolume,  &S::editedPan,
      &S::editedRevSend, &S::editedChoSend, &S::editedVarSend};
  return state.*kSets[set];
}

// The record field a mixer controller selects: bank select or a value of
// mixerEvent::valueField; nullptr for other controllers.
u8 mixerCh::*ccField(u8 controller) {
  // Bank selects need their own answer because flagSetOf reports them as kPro, for which
  // valueField has no field.
  if (controller == 0) return &mixerCh::msb;
  if (controller == 32) return &mixerCh::lsb;
  return mixerEvent::valueField(mixerEvent::flagSetOf(mixerEvent::kControlChange, controller));
}

// The pan and send leaves a record carries besides what mixerCh writes itself.
struct ExtraLeaf {
  const char* name;
  u8 mixerCh::*field;
};
// The names serve both as written tags and as the names matched on reading, so changing one loses
// that value from saved projects.
constexpr ExtraLeaf kExtraLeaves[] = {{"pan", &mixerCh::pan},
                                      {"reverb", &mixerCh::reverb},
                                      {"chorus", &mixerCh::chorus},
                                      {"variation", &mixerCh::variation}};

}  // namespace

// Only the source is locked; a mutex cannot be copied, so the new object starts with its own.
mixerEditorForSmf::mixerEditorForSmf(const mixerEditorForSmf& other) : state_(other.snapshot()) {}

mixerEditorForSmf& mixerEditorForSmf::operator=(const mixerEditorForSmf& other) {
  if (this == &other) return *this;
  // Copy first, then lock this one: never two locks at once.
  State copy = other.snapshot();
  Lock lock(mutex_);
  state_ = copy;
  return *this;
}

// The result is copied before the lock is released, so the copy never mixes two edits.
mixerEditorForSmf::State mixerEditorForSmf::snapshot() const {
  Lock lock(mutex_);
  return state_;
}

bool mixerEditorForSmf::isEdited(mixerEvent::FlagSet set, u8 ch) const {
  if (!isMixerChannel(ch) || set == mixerEvent::kNoSet) return false;
  Lock lock(mutex_);
  return flagsOf(state_, set)[ch];
}

// Takes no lock, so callers must hold it, and leaves the overall flag to them.
void mixerEditorForSmf::setEditFlags(State& state, int ch, bool on) {
  for (auto flags : {&State::editedPro, &State::editedVolume, &State::editedPan,
                     &State::editedRevSend, &State::editedChoSend, &State::editedVarSend}) {
    (state.*flags)[ch] = on;
  }
}

void mixerEditorForSmf::reset() {
  Lock lock(mutex_);
  for (mixerCh& record : state_.mixOrg.ch) record.setUnset();
  state_.mixEdit = state_.mixOrg;
  state_.edited = false;
  for (int ch = 0; ch < kChannels; ++ch) setEditFlags(state_, ch, false);
}

void mixerEditorForSmf::resetEdit() {
  Lock lock(mutex_);
  // The song values survive here; reset clears those as well.
  state_.mixEdit = state_.mixOrg;
  state_.edited = false;
  for (int ch = 0; ch < kChannels; ++ch) setEditFlags(state_, ch, false);
}

// Leaves the overall flag as it is, even when this was the last channel with an edit.
void mixerEditorForSmf::resetCh(u8 ch) {
  if (!isMixerChannel(ch)) return;
  Lock lock(mutex_);
  state_.mixEdit.ch[ch] = state_.mixOrg.ch[ch];
  setEditFlags(state_, ch, false);
}

// Touches no flag, so a value found in the song never counts as a user edit.
void mixerEditorForSmf::resetPro(u8 ch, u8 program) {
  if (!isMixerChannel(ch)) return;
  Lock lock(mutex_);
  state_.mixOrg.ch[ch].pro = program;
  state_.mixEdit.ch[ch].pro = program;
}

void mixerEditorForSmf::resetCc(u8 ch, u8 controller, u8 value) {
  u8 mixerCh::*field = ccField(controller);
  if (!isMixerChannel(ch) || field == nullptr) return;
  Lock lock(mutex_);
  state_.mixOrg.ch[ch].*field = value;
  state_.mixEdit.ch[ch].*field = value;
}

// Collects the highest value a controller reaches: with 80 stored, 70 is ignored and 100 replaces
// it. An unset value is tested separately so that the first one found goes in. Force matters for
// bank selects only.
void mixerEditorForSmf::updateMaxCc(bool force, u8 ch, u8 controller, u8 value) {
  u8 mixerCh::*field = ccField(controller);
  if (!isMixerChannel(ch) || field == nullptr) return;
  const bool bank = controller == 0 || controller == 32;
  Lock lock(mutex_);
  const u8 song = state_.mixOrg.ch[ch].*field;
  // Bank selects only when forced; the other values whenever they rise.
  if (bank ? !force : song != mixerCh::kUnset && song >= value) return;
  state_.mixOrg.ch[ch].*field = value;
  state_.mixEdit.ch[ch].*field = value;
}

void mixerEditorForSmf::setPro(u8 ch, u8 program) {
  if (!isMixerChannel(ch)) return;
  Lock lock(mutex_);
  state_.mixEdit.ch[ch].pro = program;
  // One flag covers the whole voice: the verdict on a bank select or program change uses msb, lsb
  // and program of the edited record together.
  state_.editedPro[ch] = true;
}

void mixerEditorForSmf::setCc(u8 ch, u8 controller, u8 value) {
  u8 mixerCh::*field = ccField(controller);
  if (!isMixerChannel(ch) || field == nullptr) return;
  Lock lock(mutex_);
  u8& stored = state_.mixEdit.ch[ch].*field;
  // Setting the value already stored is no edit, so the channel stays unflagged and the song's own
  // events still play.
  if (stored == value) return;
  stored = value;
  flagsOf(state_, mixerEvent::flagSetOf(mixerEvent::kControlChange, controller))[ch] = true;
}

void mixerEditorForSmf::copyMixEdit() {
  Lock lock(mutex_);
  // Only the overall flag protects the edited table. Values from setPro and setCc are overwritten
  // here as long as that flag is clear.
  if (!state_.edited) state_.mixEdit = state_.mixOrg;
}

void mixerEditorForSmf::procForAcceptMixer(const tMixerForSmf& data) {
  Lock lock(mutex_);
  for (int ch = 0; ch < kChannels; ++ch) {
    // The comparison is with the previous edited table, not the song's, and flags are only added.
    // A value put back to the song's therefore keeps its flag until a reset.
    const mixerCh& now = state_.mixEdit.ch[ch];
    const mixerCh& next = data.ch[ch];
    auto mark = [&](bool differs, std::array<bool, kChannels>& flags) {
      if (!differs) return;
      flags[ch] = true;
      state_.edited = true;
    };
    // A new bank alone marks the voice, since the three bytes are replaced as a unit.
    mark(now.msb != next.msb || now.lsb != next.lsb || now.pro != next.pro, state_.editedPro);
    mark(now.volume != next.volume, state_.editedVolume);
    mark(now.pan != next.pan, state_.editedPan);
    mark(now.reverb != next.reverb, state_.editedRevSend);
    mark(now.chorus != next.chorus, state_.editedChoSend);
    mark(now.variation != next.variation, state_.editedVarSend);
  }
  // Has to follow the loop: "now" refers into this table, and after the assignment no difference
  // would be found.
  state_.mixEdit = data;
}

void mixerEditorForSmf::markEdited() {
  Lock lock(mutex_);
  state_.edited = true;
}

void mixerEditorForSmf::restoreMixEditorForCancel(const mixerEditorForSmf& saved) {
  if (this == &saved) return;
  // The copy is complete before this object locks, so two locks are never held at once. The fields
  // are restored one by one to leave out mixOrg: cancelling undoes edits, not song values.
  const State copy = saved.snapshot();
  Lock lock(mutex_);
  state_.edited = copy.edited;
  state_.editedPro = copy.editedPro;
  state_.editedVolume = copy.editedVolume;
  state_.editedPan = copy.editedPan;
  state_.editedRevSend = copy.editedRevSend;
  state_.editedChoSend = copy.editedChoSend;
  state_.editedVarSend = copy.editedVarSend;
  state_.mixEdit = copy.mixEdit;
}

bool mixerEditorForSmf::checkEventForExtract(u8 ch, u8 status, u8 data, bool keep, int& action,
                                             int& value) const {
  if (!isMixerChannel(ch)) return false;
  const mixerEvent::FlagSet set = mixerEvent::flagSetOf(status, data);
  if (set != mixerEvent::kNoSet) {
    Lock lock(mutex_);
    // Flag and edited value are read under one lock, so the player cannot combine the flag of one
    // edit with the value of another.
    const bool flagged = flagsOf(state_, set)[ch];
    if (mixerEvent::judge(set, flagged, state_.mixEdit.ch[ch], keep, action, value)) return true;
  }
  // Reached by other events and by those judge turns down. The value is left unwritten.
  action = kExtractKeep;
  return false;
}

Result mixerEditorForSmf::convToXml(std::vector<std::string>& lines) const {
  // Formatting works on a copy, so the player does not wait for the lock while the text is built.
  const State state = snapshot();
  lines.push_back(ICD::formatXmlLine("<%s>\n", kSmfMixerElement));
  mixerEditedFlagsXml::convToXml(state.edited,
                                 {state.editedPro, state.editedVolume, state.editedPan,
                                  state.editedRevSend, state.editedChoSend, state.editedVarSend},
                                 lines);
  std::vector<std::string> block;
  convToXmlMixerForSmf(mixerXml::kMixOrg, state.mixOrg, block);
  convToXmlMixerForSmf(mixerXml::kMixEdit, state.mixEdit, block);
  XmlFormatter::appendIndented(block, lines);
  lines.push_back(ICD::formatXmlLine("</%s>\n", kSmfMixerElement));
  return kOk;
}

Result mixerEditorForSmf::convToXmlMixerForSmf(const std::string& name, const tMixerForSmf& table,
                                               std::vector<std::string>& lines) {
  lines.push_back(ICD::formatXmlLine("<%s>\n", name.c_str()));
  for (int ch = 0; ch < kChannels; ++ch) {
    std::vector<std::string> record;
    if (const Result r = table.ch[ch].convToXml(kRecord, ch, record); failed(r)) return r;
    // Pan and sends go in before the record's closing line: without them an edit
    // of those values would not survive saving, undo or redo. Older readers skip them.
    std::vector<std::string> extra;
    for (const ExtraLeaf& leaf : kExtraLeaves) {
      extra.push_back(
          ICD::formatXmlLine("  <%s>%d</%s>\n", leaf.name, table.ch[ch].*(leaf.field), leaf.name));
    }
    // The last line of the record is its closing tag, so the leaves go in one line before the end.
    record.insert(record.end() - 1, extra.begin(), extra.end());
    XmlFormatter::appendIndented(record, lines);
  }
  lines.push_back(ICD::formatXmlLine("</%s>\n", name.c_str()));
  return kOk;
}

Result mixerEditorForSmf::parseXmlMixerForSmf(const std::vector<tXmlElement>& children,
                                              tMixerForSmf& table) {
  for (const tXmlElement& child : children) {
    // An empty record is passed over before its number is looked at, so it cannot cause an error.
    if (child.name != kRecord || child.children.empty()) continue;
    int ch = 0;
    // A missing number stops the reading, while a number outside 0-15 only skips its record.
    // Records already read stay in the table.
    if (!ICD::getNumFromXmlAtri(child.attr, "no", ch)) return kRecordWithoutNumber;
    if (ch < 0 || ch >= kChannels) continue;
    mixerCh& record = table.ch[ch];
    record.parseXml(child.children);
    for (const tXmlElement& leaf : child.children) {
      for (const ExtraLeaf& extra : kExtraLeaves) {
        int value = 0;
        // Accepts the full range of a u8 rather than 0-127, so a value that is not a MIDI value
        // reads back as it was written.
        if (leaf.name == extra.name && !leaf.text.empty() &&
            ICD::getNumInRangeFromXmlText(leaf.text.front(), 0, 255, value)) {
          record.*(extra.field) = static_cast<u8>(value);
        }
      }
    }
  }
  return kOk;
}

Result mixerEditorForSmf::parseXml(const std::vector<tXmlElement>& children) {
  Lock lock(mutex_);
  // The result is held back so that the flags are tidied even when reading stopped at an error.
  const Result result = parseXmlLocked(children, state_);
  // A flag without its value would replace the song's pan or send by "unset".
  for (int ch = 0; ch < kChannels; ++ch) {
    const mixerCh& edit = state_.mixEdit.ch[ch];
    if (edit.pan == mixerCh::kUnset) state_.editedPan[ch] = false;
    if (edit.reverb == mixerCh::kUnset) state_.editedRevSend[ch] = false;
    if (edit.chorus == mixerCh::kUnset) state_.editedChoSend[ch] = false;
    if (edit.variation == mixerCh::kUnset) state_.editedVarSend[ch] = false;
  }
  return result;
}

Result mixerEditorForSmf::parseXmlLocked(const std::vector<tXmlElement>& children, State& state) {
  // Steps 1-6 belong to the six flag sets, so the tables continue with 7 and 8 and the error tells
  // which part failed.
  enum Step : unsigned { kOriginalMixer = 7, kEditedMixer = 8 };
  for (const tXmlElement& element : children) {
    Result error = kOk;
    // Must come before the test for children: the flag lines carry text only and would be skipped
    // by it.
    if (mixerEditedFlagsXml::parseXml(
            element, state.edited,
            {state.editedPro, state.editedVolume, state.editedPan, state.editedRevSend,
             state.editedChoSend, state.editedVarSend},
            error)) {
      if (failed(error)) return error;
      continue;
    }
    if (element.children.empty()) continue;
    if (element.name == mixerXml::kMixOrg) {
      if (const Result r = parseXmlMixerForSmf(element.children, state.mixOrg); failed(r)) {
        return failStep(kOriginalMixer, r);
      }
    } else if (element.name == mixerXml::kMixEdit) {
      if (const Result r = parseXmlMixerForSmf(element.children, state.mixEdit); failed(r)) {
        return failStep(kEditedMixer, r);
      }
    }
  }
  return kOk;
}
