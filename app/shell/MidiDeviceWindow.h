#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

class CalventoSettings;
class QQmlContext;

// The object behind the MIDI and audio device view: lists the devices, shows the saved
// choice, applies a new one and asks the window to remember it. Devices are remembered by
// name, so a choice survives devices coming and going. UI thread only.
class MidiDeviceWindow : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList midiInDeviceList_ READ midiInDeviceList WRITE setMidiInDeviceList NOTIFY
                 midiInDeviceListChanged)
  Q_PROPERTY(int midiInListCurrentIndex_ READ midiInListCurrentIndex WRITE setMidiInListCurrentIndex
                 NOTIFY midiInListCurrentIndexChanged)
  Q_PROPERTY(QStringList midiOutDeviceList_ READ midiOutDeviceList WRITE setMidiOutDeviceList NOTIFY
                 midiOutDeviceListChanged)
  Q_PROPERTY(int midiOutListCurrentIndex_ READ midiOutListCurrentIndex WRITE
                 setMidiOutListCurrentIndex NOTIFY midiOutListCurrentIndexChanged)
  Q_PROPERTY(QStringList audioOutDeviceList_ READ audioOutDeviceList WRITE setAudioOutDeviceList
                 NOTIFY audioOutDeviceListChanged)
  Q_PROPERTY(int audioOutListCurrentIndex_ READ audioOutListCurrentIndex WRITE
                 setAudioOutListCurrentIndex NOTIFY audioOutListCurrentIndexChanged)

 public:
  using UsageLogger =
      std::function<void(const std::string& name, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values)>;

  // context may be null (no view); without the wave-data resource the built-in
  // synthesizer gets no device and its audio never starts.
  MidiDeviceWindow(QQmlContext* context, const QString& waveDataName, UsageLogger usageLogger = {});

  QStringList midiInDeviceList() const { return midiInDeviceList_; }
  int midiInListCurrentIndex() const { return midiInListCurrentIndex_; }
  QStringList midiOutDeviceList() const { return midiOutDeviceList_; }
  int midiOutListCurrentIndex() const { return midiOutListCurrentIndex_; }
  QStringList audioOutDeviceList() const { return audioOutDeviceList_; }
  int audioOutListCurrentIndex() const { return audioOutListCurrentIndex_; }
  // A list write always notifies; an index write only on change.
  void setMidiInDeviceList(const QStringList& list);
  void setMidiOutDeviceList(const QStringList& list);
  void setAudioOutDeviceList(const QStringList& list);
  void setMidiInListCurrentIndex(int index);
  void setMidiOutListCurrentIndex(int index);
  void setAudioOutListCurrentIndex(int index);

  Q_INVOKABLE void open();
  Q_INVOKABLE void onTapResetDeviceButton();
  Q_INVOKABLE void onTapOKButton(QVariant midiInIndex, QVariant midiOutIndex,
                                 QVariant audioOutIndex);

  // -1 when nothing is saved or the saved name is no longer offered.
  static int loadMidiInSelection(CalventoSettings& settings);
  static int loadMidiOutSelection(CalventoSettings& settings);
  int loadAudioOutSelection(CalventoSettings& settings) const;

  // The name of MIDI device index of the list flag (0 inputs, 1 outputs); empty for a bad index.
  static QString midiDeviceName(int flag, int index);
  // The names of the audio outputs the device layer offers now.
  static QStringList listAudioOutDeviceNames();

 signals:
  void stopPlayer();
  void onChangeMidiInDeviceNo(std::vector<int> inDevIndex);
  void onChangeMidiOutDeviceNo(int devNo);
  void onChangeAudioOutDevice(QString deviceName);
  void onFinishedOKButtonTap();
  void midiInDeviceListChanged();
  void midiInListCurrentIndexChanged();
  void midiOutDeviceListChanged();
  void midiOutListCurrentIndexChanged();
  void audioOutDeviceListChanged();
  void audioOutListCurrentIndexChanged();

 public slots:
  void slotUpdateWindow(CalventoSettings& settings);
  void slotResetDeviceInfo(CalventoSettings& settings);
  void slotUpdateDeviceAndSetting(QVariant midiInIndex, QVariant midiOutIndex,
                                  QVariant audioOutIndex);

 private:
  static QStringList listMidiDeviceNames(int flag);
  void logDeviceChange(const char* event, const QStringList& list, int index);

  QStringList midiInDeviceList_;
  int midiInListCurrentIndex_ = -1;
  QStringList midiOutDeviceList_;
  int midiOutListCurrentIndex_ = -1;
  QStringList audioOutDeviceList_;
  int audioOutListCurrentIndex_ = -1;
  UsageLogger usageLogger_;
};
