/*
 * Keeps the lists that the detail-edit views show in step with the song mixer. Data comes in
 * through update(), which backs the core's mixer up, makes a new bridge and lets updateAllUI()
 * refill the channel lists from the editor. Single edits go the other way: the bridge is written
 * first, then the matching list entry, and then the edited flag and the voice index are worked out
 * again. Programs count from 1 in the channel lists and from 0 in the voice list, so each crossing
 * adds or subtracts 1.
 */
#include "app/detail/SMFMixerModel.h"

#include "app/detail/VoiceListFile.h"
#include "app/detail/VoiceListParser.h"
#include "app/detail/internal/detailLog.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"

namespace DetailEdit {
namespace {

// The first eight lists: a write always announces itself.
template <typename List>
void replaceAndAnnounce(List& member, const List& list, SMFMixerModel* model,
                        void (SMFMixerModel::*signal)()) {
  member = list;
  // Comes after the assignment, so a slot that calls the getter reads the new list.
  emit(model->*signal)();
}

// For the name, category and voice-index lists: an equal list returns before the write, so
// assigning the same value again stays silent.
template <typename List>
void replaceIfChanged(List& member, const List& list, SMFMixerModel* model,
                      void (SMFMixerModel::*signal)()) {
  if (member == list) return;
  member = list;
  emit(model->*signal)();
}

}  // namespace

// The channel lists are still empty here, so the load fills only the names and categories; the
// voice indexes wait for update(). If the load fails, the voice list stays empty.
SMFMixerModel::SMFMixerModel(TavirelCore& core, UsageLogIF* log, QObject* parent)
    : QObject(parent), core_(core), log_(log) {
  loadVoiceList(QString::fromLatin1(kBuiltInVoiceList));
}

SMFMixerModel::~SMFMixerModel() = default;

// Like the other list setters, this changes only what the model shows: nothing is sent to the
// bridge, and the next updateAllUI() replaces the list with the editor's values.
void SMFMixerModel::setVoiceMsbList(const QList<int>& list) {
  replaceAndAnnounce(voiceMsb_, list, this, &SMFMixerModel::voiceMsbChanged);
}
void SMFMixerModel::setVoiceLsbList(const QList<int>& list) {
  replaceAndAnnounce(voiceLsb_, list, this, &SMFMixerModel::voiceLsbChanged);
}
void SMFMixerModel::setVoiceProList(const QList<int>& list) {
  replaceAndAnnounce(voicePro_, list, this, &SMFMixerModel::voiceProChanged);
}
void SMFMixerModel::setHaveVoiceMultipleValue(const QList<bool>& list) {
  replaceAndAnnounce(haveVoiceMultiple_, list, this, &SMFMixerModel::haveVoiceMultipleValueChanged);
}
void SMFMixerModel::setVolumeList(const QList<int>& list) {
  replaceAndAnnounce(volume_, list, this, &SMFMixerModel::volumesChanged);
}
void SMFMixerModel::setHaveVolumeMultipleValue(const QList<bool>& list) {
  replaceAndAnnounce(haveVolumeMultiple_, list, this,
                     &SMFMixerModel::haveVolumeMultipleValueChanged);
}
void SMFMixerModel::setIsVoiceEditedList(const QList<bool>& list) {
  replaceAndAnnounce(voiceEdited_, list, this, &SMFMixerModel::voiceEditedChanged);
}
void SMFMixerModel::setIsVolumeEditedList(const QList<bool>& list) {
  replaceAndAnnounce(volumeEdited_, list, this, &SMFMixerModel::volumeEditedChanged);
}
void SMFMixerModel::setAllVoiceListStr(const QStringList& list) {
  replaceIfChanged(allVoiceListStr_, list, this, &SMFMixerModel::allVoiceListStrChanged);
}
void SMFMixerModel::setAllCategoryListStr(const QStringList& list) {
  // Categories have no signal of their own; their property is declared with the one for the names.
  replaceIfChanged(allCategoryListStr_, list, this, &SMFMixerModel::allVoiceListStrChanged);
}
void SMFMixerModel::setChVoiceIndexList(const QList<int>& list) {
  replaceIfChanged(chVoiceIndexList_, list, this, &SMFMixerModel::chVoiceIndexListChanged);
}

// Refills the eight channel lists from one copy of the editor's table, with the multiple and
// edited flags asked from the bridge. Without a bridge the lists stay as they are.
void SMFMixerModel::updateAllUI(mixerEditorForSmf& editor) {
  if (!bridge_) return;
  const tMixerForSmf table = editor.snapshot().mixEdit;
  voiceMsb_.clear();
  voiceLsb_.clear();
  voicePro_.clear();
  haveVoiceMultiple_.clear();
  volume_.clear();
  haveVolumeMultiple_.clear();
  voiceEdited_.clear();
  volumeEdited_.clear();
  for (int ch = 0; ch < kChannelCount; ++ch) {
    const mixerCh& rec = table.ch[static_cast<size_t>(ch)];
    // The fallback for the MSB depends on the channel, while LSB and program fall back to 0.
    voiceMsb_.append(MixerForSmf::valueOrDefault(rec.msb, MixerForSmf::defaultMsb(ch)));
    voiceLsb_.append(MixerForSmf::valueOrDefault(rec.lsb, 0));
    // The record counts programs from 0: a stored 4 is shown as 5, and the fallback 0 as 1.
    voicePro_.append(MixerForSmf::valueOrDefault(rec.pro, 0) + 1);
    haveVoiceMultiple_.append(bridge_->hasVoiceMultipleValue(ch));
    voiceEdited_.append(bridge_->isProEdited(ch));
    volume_.append(MixerForSmf::valueOrDefault(rec.volume, MixerForSmf::kDefaultVolume));
    haveVolumeMultiple_.append(bridge_->hasVolumeMultipleValue(ch));
    volumeEdited_.append(bridge_->isVolumeEdited(ch));
  }
  // Needs the three voice lists complete, and emits its own signal. All eight lists are filled
  // before this first signal, so no slot can read a half-filled one.
  rebuildVoiceIndexList();
  emit voiceMsbChanged();
  emit voiceLsbChanged();
  emit voiceProChanged();
  emit haveVoiceMultipleValueChanged();
  emit volumesChanged();
  emit haveVolumeMultipleValueChanged();
  emit voiceEditedChanged();
  emit volumeEditedChanged();
}

void SMFMixerModel::update() {
  bridge_.reset();
  mixerBackup_.reset();
  // The copy is taken before the new bridge exists, so it holds the mixer as it was before any
  // edit made through that bridge.
  mixerBackup_.emplace(core_.backupMixerMngr());
  bridge_ = std::make_shared<MixerForSmf>(core_.getMixerEditorForSmf(), core_.getAnadInfo().fabSec,
                                          core_.getInfoSmf());
  updateAllUI(core_.getMixerEditorForSmf());
}

// The lists are read again for all channels, not just the one reset. Before the first update()
// both steps do nothing.
void SMFMixerModel::updateReset(int32_t index) {
  if (bridge_) bridge_->resetCh(index);
  updateAllUI(core_.getMixerEditorForSmf());
}

// The bridge takes bank and program together, so changing one number sends the other two again
// unchanged. Callers must have checked the bridge and the channel; they also emit the signals, as
// nothing is announced here.
void SMFMixerModel::applyVoice(int ch, int msb, int lsb, int program) {
  bridge_->setPro(ch, msb, lsb, program);
  voiceMsb_[ch] = msb;
  voiceLsb_[ch] = lsb;
  voicePro_[ch] = program;
}

// Ignored before the first update(), when there is neither a bridge nor a filled list.
void SMFMixerModel::updateMsb(int32_t index, int32_t value) {
  if (!bridge_ || index < 0 || index >= voiceMsb_.size()) return;
  applyVoice(index, value, voiceLsb_[index], voicePro_[index]);
  emit voiceMsbChanged();
  // Asked only after applyVoice() has written the voice, so the flag takes the new value into
  // account.
  voiceEdited_[index] = bridge_->isProEdited(index);
  emit voiceEditedChanged();
  // The new combination may match no voice in the list; the channel's index is then -1.
  updateVoiceIndex(index);
}

void SMFMixerModel::updateLsb(int32_t index, int32_t value) {
  if (!bridge_ || index < 0 || index >= voiceLsb_.size()) return;
  applyVoice(index, voiceMsb_[index], value, voicePro_[index]);
  emit voiceLsbChanged();
  voiceEdited_[index] = bridge_->isProEdited(index);
  emit voiceEditedChanged();
  updateVoiceIndex(index);
}

void SMFMixerModel::updatePro(int32_t index, int32_t value) {
  if (!bridge_ || index < 0 || index >= voicePro_.size()) return;
  applyVoice(index, voiceMsb_[index], voiceLsb_[index], value);
  emit voiceProChanged();
  voiceEdited_[index] = bridge_->isProEdited(index);
  emit voiceEditedChanged();
  updateVoiceIndex(index);
  // Reached only by edits that passed the check above. The bank numbers are the channel's current
  // ones, and PC is the program counted from 1.
  if (log_ != nullptr) {
    log_->logUsageEvent(
        "detail_edit_update_pro", {"Method", "TrkNo", "MSB", "LSB", "PC"},
        {"SMFMixerModel::updatePro", std::to_string(index), std::to_string(voiceMsb_[index]),
         std::to_string(voiceLsb_[index]), std::to_string(value)});
  }
}

void SMFMixerModel::updateVoiceName(int32_t ch, int32_t index) {
  if (!bridge_ || ch < 0 || ch >= voicePro_.size()) return;
  const Tavirel::VoiceSet voice =
      index >= 0 && index < voiceList_.size() ? voiceList_.at(index) : Tavirel::VoiceSet{};
  // A list program of 4 goes out as 5, and updateVoiceIndex() takes the 1 off again for its
  // search. The index found can differ from the one chosen: if voices 10 and 25 share their
  // numbers, choosing 25 shows 10.
  applyVoice(ch, voice.msb, voice.lsb, voice.program + 1);
  emit voiceMsbChanged();
  emit voiceLsbChanged();
  emit voiceProChanged();
  voiceEdited_[ch] = bridge_->isProEdited(ch);
  emit voiceEditedChanged();
  updateVoiceIndex(ch);
}

void SMFMixerModel::updateVolume(int32_t index, int32_t value) {
  if (!bridge_ || index < 0 || index >= volume_.size()) return;
  bridge_->setVolume(index, value);
  volume_[index] = value;
  emit volumesChanged();
  volumeEdited_[index] = bridge_->isVolumeEdited(index);
  emit volumeEditedChanged();
}

void SMFMixerModel::onTapOKButton() {
  // The song edits are already in the core, so OK only has to make the style mixer follow them.
  core_.remakeStyleMixer();
  emit signalOnTapOKButton();
}

// The window edits the song mixer alone, while the main window may edit the style mixer
// meanwhile: only the song mixer goes back, and the style takes its song values again.
void SMFMixerModel::onTapCancelButton() {
  // The backup is kept after use, until the next update() replaces it. Without one, only the
  // signal is sent.
  if (mixerBackup_) {
    core_.getMixerEditorForSmf().restoreMixEditorForCancel(mixerBackup_->smfMixer);
    core_.remakeStyleMixer();
  }
  emit signalOnTapCancelButton();
}

void SMFMixerModel::resetAllCh() {
  if (!bridge_) return;
  bridge_->resetEdit();
  updateAllUI(core_.getMixerEditorForSmf());
}

int SMFMixerModel::loadVoiceList(const QString& path) {
  using Read = Tavirel::VoiceListFile::Result;
  std::string text;
  const Read read = Tavirel::VoiceListFile::read(path, &text);
  // Only a file that cannot be opened is logged; a text that is refused is not.
  if (read == Read::kNotRegularFile || read == Read::kUnreadable) qCDebug(detailLog) << "error";
  if (read != Read::kRead) return 1;
  Tavirel::VoiceList loaded = Tavirel::VoiceListParser().parseFromText(text);
  // A text that passed the file checks can still give no voices. The result is parsed into a
  // local, so returning here leaves the list in use untouched.
  if (loaded.size() == 0) return 1;
  voiceList_ = std::move(loaded);
  allVoiceListStr_.clear();
  allCategoryListStr_.clear();
  for (int index = 0; index < voiceList_.size(); ++index) {
    const Tavirel::VoiceSet& voice = voiceList_.at(index);
    allVoiceListStr_.append(QString::fromStdString(voice.name));
    // Appended in step with the names, so one index fits both lists and voiceList_.
    allCategoryListStr_.append(QString::fromStdString(voice.category + " " + voice.subCategory));
  }
  // Announces names and categories together.
  emit allVoiceListStrChanged();
  // Stored indexes are positions in the previous list, so each channel has to be searched again.
  rebuildVoiceIndexList();
  return 0;
}

void SMFMixerModel::updateVoiceIndex(int ch) {
  // The index list is empty until the first rebuild, so an earlier call ends here.
  if (ch < 0 || ch >= chVoiceIndexList_.size()) return;
  chVoiceIndexList_[ch] =
      voiceList_.searchVoiceIndexByNumber(voiceMsb_[ch], voiceLsb_[ch], voicePro_[ch] - 1);
  emit chVoiceIndexListChanged();
}

// Searches all sixteen channels in one pass over the voice list. It stops silently unless each of
// the three lists has sixteen entries, as during construction, when they are empty.
void SMFMixerModel::rebuildVoiceIndexList() {
  if (voiceMsb_.size() != kChannelCount || voiceLsb_.size() != kChannelCount ||
      voicePro_.size() != kChannelCount) {
    return;
  }
  std::vector<int> programs;
  // Back to counting from 0, as the voice list does: 5 is searched as 4.
  for (int program : voicePro_) programs.push_back(program - 1);
  const std::vector<int> found = voiceList_.searchVoiceIndexByNumbers(
      {voiceMsb_.begin(), voiceMsb_.end()}, {voiceLsb_.begin(), voiceLsb_.end()}, programs);
  chVoiceIndexList_ = QList<int>(found.begin(), found.end());
  emit chVoiceIndexListChanged();
}

}  // namespace DetailEdit
