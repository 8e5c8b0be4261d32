/*
 * Backs a device selection view with lists of MIDI inputs, MIDI outputs and audio outputs, each
 * with a current index. Opening or resetting reads the MIDI lists again and turns the saved names
 * into list positions; confirming sends the chosen indexes out as signals and restarts the
 * software synthesizer's audio on the chosen output. Settings are only read here, so storing a
 * choice is left to the receivers of the signals. An index refers to the list as last read, which
 * is why a list is set before its index.
 */
#include "app/shell/MidiDeviceWindow.h"

#include <QQmlContext>
#include <array>

#include "app/device/CdeviceFactory.h"
#include "app/device/SoftSynthHolder.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/usageEvents.h"

namespace {

constexpr int kMidiIn = 0;
constexpr int kMidiOut = 1;
constexpr int kDeviceNameLength = 255;

// Tests the stored type, not convertibility: a string "2" is refused although toInt() would give
// 2.
bool holdsInt(const QVariant& value) {
  return value.typeId() == QMetaType::Int;
}

}  // namespace

// An empty usageLogger falls back to the global logUsageEvent. The MIDI lists stay empty until the
// first update, while the audio list is read here because loadAudioOutSelection searches it.
MidiDeviceWindow::MidiDeviceWindow(QQmlContext* context, const QString& waveDataName,
                                   UsageLogger usageLogger)
    : usageLogger_(usageLogger ? std::move(usageLogger) : UsageLogger(::logUsageEvent)) {
  SoftSynthHolder::getInstance().loadSoftSynthWaveDataResource(waveDataName);
  if (context != nullptr) {
    context->setContextProperty(QStringLiteral("midiDeviceWindow"), this);
  }
  setMidiInDeviceList({});
  setMidiOutDeviceList({});
  setAudioOutDeviceList(listAudioOutDeviceNames());
  // The indexes start at -1, so setting 0 counts as a change and notifies.
  setMidiInListCurrentIndex(0);
  setMidiOutListCurrentIndex(0);
  setAudioOutListCurrentIndex(0);
}

void MidiDeviceWindow::setMidiInDeviceList(const QStringList& list) {
  midiInDeviceList_ = list;
  emit midiInDeviceListChanged();
}

void MidiDeviceWindow::setMidiOutDeviceList(const QStringList& list) {
  midiOutDeviceList_ = list;
  emit midiOutDeviceListChanged();
}

void MidiDeviceWindow::setAudioOutDeviceList(const QStringList& list) {
  audioOutDeviceList_ = list;
  emit audioOutDeviceListChanged();
}

void MidiDeviceWindow::setMidiInListCurrentIndex(int index) {
  if (midiInListCurrentIndex_ == index) return;
  midiInListCurrentIndex_ = index;
  emit midiInListCurrentIndexChanged();
}

void MidiDeviceWindow::setMidiOutListCurrentIndex(int index) {
  if (midiOutListCurrentIndex_ == index) return;
  midiOutListCurrentIndex_ = index;
  emit midiOutListCurrentIndexChanged();
}

void MidiDeviceWindow::setAudioOutListCurrentIndex(int index) {
  if (audioOutListCurrentIndex_ == index) return;
  audioOutListCurrentIndex_ = index;
  emit audioOutListCurrentIndexChanged();
}

void MidiDeviceWindow::open() {
  emit stopPlayer();
  CalventoSettings settings;
  slotUpdateWindow(settings);
}

void MidiDeviceWindow::onTapResetDeviceButton() {
  emit stopPlayer();
  CalventoSettings settings;
  slotResetDeviceInfo(settings);
}

void MidiDeviceWindow::onTapOKButton(QVariant midiInIndex, QVariant midiOutIndex,
                                     QVariant audioOutIndex) {
  emit stopPlayer();
  slotUpdateDeviceAndSetting(midiInIndex, midiOutIndex, audioOutIndex);
  // slotUpdateDeviceAndSetting makes the same test, so a MIDI index of another type applies
  // nothing, logs nothing and sends no finished signal. An unusable audio index does not stop the
  // finish.
  if (!holdsInt(midiInIndex) || !holdsInt(midiOutIndex)) return;
  logDeviceChange("midi_in_change", midiInDeviceList_, midiInIndex.toInt());
  logDeviceChange("midi_out_change", midiOutDeviceList_, midiOutIndex.toInt());
  emit onFinishedOKButtonTap();
}

void MidiDeviceWindow::logDeviceChange(const char* event, const QStringList& list, int index) {
  // An index of -1, meaning no choice, is applied but has no name to log.
  if (index < 0 || index >= list.size()) return;
  usageLogger_(event, {"Method", "DeviceName"},
               {"MidiDeviceWindow::onTapOKButton", list[index].toStdString()});
}

QStringList MidiDeviceWindow::listMidiDeviceNames(int flag) {
  QStringList names;
  const int count = LF_Midi_GetDeviceCount(flag);
  // Every index adds an entry, even an empty name, so a position in the list equals the device
  // number.
  for (int index = 0; index < count; ++index) names.append(midiDeviceName(flag, index));
  return names;
}

QString MidiDeviceWindow::midiDeviceName(int flag, int index) {
  // Zero-filled, so the name reads as empty when nothing is written.
  std::array<char, kDeviceNameLength> buffer{};
  LF_Midi_GetDeviceName(flag, index, kDeviceNameLength, buffer.data());
  return QString::fromUtf8(buffer.data());
}

QStringList MidiDeviceWindow::listAudioOutDeviceNames() {
  QStringList names;
  auto manager = Meridel::CdeviceFactory::getInstance()->getAudioOutDeviceManager();
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  if (manager.isNull() || !manager->getDeviceInfoList(infos)) return names;
  for (const auto& info : infos) names.append(info->getName());
  return names;
}

void MidiDeviceWindow::slotUpdateWindow(CalventoSettings& settings) {
  setMidiInDeviceList(listMidiDeviceNames(kMidiIn));
  // The index signals always fire here: the view re-reads them after a list change.
  midiInListCurrentIndex_ = loadMidiInSelection(settings);
  emit midiInListCurrentIndexChanged();
  setMidiOutDeviceList(listMidiDeviceNames(kMidiOut));
  midiOutListCurrentIndex_ = loadMidiOutSelection(settings);
  emit midiOutListCurrentIndexChanged();
  // The audio list is not read again here; the saved name is looked up in the list already held.
  audioOutListCurrentIndex_ = loadAudioOutSelection(settings);
  emit audioOutListCurrentIndexChanged();
}

// Rereads the devices, shows the saved choice and then applies it as a confirmation would, but
// without usage logging or the finished signal. A device that was not found goes on as -1.
void MidiDeviceWindow::slotResetDeviceInfo(CalventoSettings& settings) {
  LF_Midi_RefreshDevices();
  LF_Midi_ResetDeviceResults();
  slotUpdateWindow(settings);
  slotUpdateDeviceAndSetting(loadMidiInSelection(settings), loadMidiOutSelection(settings),
                             loadAudioOutSelection(settings));
}

void MidiDeviceWindow::slotUpdateDeviceAndSetting(QVariant midiInIndex, QVariant midiOutIndex,
                                                  QVariant audioOutIndex) {
  if (!holdsInt(midiInIndex) || !holdsInt(midiOutIndex)) return;
  // The one chosen input serves every port slot: chords, transfer and identity replies.
  std::vector<int> inputs(static_cast<size_t>(std::max(0, LF_Midi_GetInPortSlotCount())),
                          midiInIndex.toInt());
  emit onChangeMidiInDeviceNo(inputs);
  emit onChangeMidiOutDeviceNo(midiOutIndex.toInt());
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  // Stopping comes before the audio index is checked, so an invalid or missing choice leaves the
  // synthesizer silent instead of playing on the former output.
  holder.stopSoftSynthAudio();
  bool validAudio = false;
  // Unlike the MIDI indexes, this one may be of any type that converts to int; validAudio tells a
  // failed conversion from a real 0.
  const int audio = audioOutIndex.toInt(&validAudio);
  if (!validAudio || audio < 0 || audio >= audioOutDeviceList_.size()) return;
  const QString name = audioOutDeviceList_[audio];
  holder.startSoftSynthAudio(name);
  emit onChangeAudioOutDevice(name);
}

// Only the first saved name counts, since one input serves every slot. The search asks the MIDI
// layer, so it does not depend on the list the view holds.
int MidiDeviceWindow::loadMidiInSelection(CalventoSettings& settings) {
  std::vector<QString> names;
  const int slotCount = LF_Midi_GetInPortSlotCount();
  if (slotCount < 1 ||
      !settings.getStringArray(QStringLiteral("inputPortArray"), &names,
                               static_cast<size_t>(slotCount)) ||
      names.empty()) {
    return -1;
  }
  return LF_Midi_FindDevice(kMidiIn, names.front().toStdWString().c_str());
}

int MidiDeviceWindow::loadMidiOutSelection(CalventoSettings& settings) {
  QString name;
  settings.getString(QStringLiteral("midi_out_dev_name"), &name);
  return LF_Midi_FindDevice(kMidiOut, name.toStdWString().c_str());
}

int MidiDeviceWindow::loadAudioOutSelection(CalventoSettings& settings) const {
  QString name;
  if (!settings.getString(QStringLiteral("audio_out_dev_name"), &name)) return -1;
  // indexOf returns the first match, so of two outputs with the same name the earlier is chosen.
  return static_cast<int>(audioOutDeviceList_.indexOf(name));
}
