#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/detail/MixerForSmf.h"
#include "app/detail/VoiceList.h"
#include "core/mixer/mixerMngr.h"

class TavirelCore;
class UsageLogIF;

namespace DetailEdit {

// The song mixer of the detail-edit window: per song channel the voice (bank MSB, LSB and
// program counted from 1) and volume, the names of the loaded voice list and the voice found
// for each channel. Edits reach the core at once; Cancel puts back the state of the last
// update(). UI thread only.
class SMFMixerModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(
      QList<int> voiceMsbList_ READ voiceMsbList WRITE setVoiceMsbList NOTIFY voiceMsbChanged)
  Q_PROPERTY(
      QList<int> voiceLsbList_ READ voiceLsbList WRITE setVoiceLsbList NOTIFY voiceLsbChanged)
  Q_PROPERTY(
      QList<int> voiceProList_ READ voiceProList WRITE setVoiceProList NOTIFY voiceProChanged)
  Q_PROPERTY(QList<bool> haveVoiceMultipleValue_ READ haveVoiceMultipleValue WRITE
                 setHaveVoiceMultipleValue NOTIFY haveVoiceMultipleValueChanged)
  Q_PROPERTY(QList<int> volumeList_ READ volumeList WRITE setVolumeList NOTIFY volumesChanged)
  Q_PROPERTY(QList<bool> haveVolumeMultipleValue_ READ haveVolumeMultipleValue WRITE
                 setHaveVolumeMultipleValue NOTIFY haveVolumeMultipleValueChanged)
  Q_PROPERTY(QList<bool> isVoiceEditedList_ READ isVoiceEditedList WRITE setIsVoiceEditedList NOTIFY
                 voiceEditedChanged)
  Q_PROPERTY(QList<bool> isVolumeEditedList_ READ isVolumeEditedList WRITE setIsVolumeEditedList
                 NOTIFY volumeEditedChanged)
  Q_PROPERTY(QStringList allVoiceListStr READ allVoiceListStr WRITE setAllVoiceListStr NOTIFY
                 allVoiceListStrChanged)
  Q_PROPERTY(QStringList allCategoryListStr READ allCategoryListStr WRITE setAllCategoryListStr
                 NOTIFY allVoiceListStrChanged)
  Q_PROPERTY(QList<int> chVoiceIndexList READ chVoiceIndexList WRITE setChVoiceIndexList NOTIFY
                 chVoiceIndexListChanged)

 public:
  static constexpr int kChannelCount = 16;
  static constexpr const char* kBuiltInVoiceList = ":/voice/Corvane Aurelia2.txt";

  // The log may be null: no usage events then.
  SMFMixerModel(TavirelCore& core, UsageLogIF* log, QObject* parent = nullptr);
  ~SMFMixerModel() override;

  QList<int> voiceMsbList() const { return voiceMsb_; }
  void setVoiceMsbList(const QList<int>& list);
  QList<int> voiceLsbList() const { return voiceLsb_; }
  void setVoiceLsbList(const QList<int>& list);
  QList<int> voiceProList() const { return voicePro_; }
  void setVoiceProList(const QList<int>& list);
  QList<bool> haveVoiceMultipleValue() const { return haveVoiceMultiple_; }
  void setHaveVoiceMultipleValue(const QList<bool>& list);
  QList<int> volumeList() const { return volume_; }
  void setVolumeList(const QList<int>& list);
  QList<bool> haveVolumeMultipleValue() const { return haveVolumeMultiple_; }
  void setHaveVolumeMultipleValue(const QList<bool>& list);
  QList<bool> isVoiceEditedList() const { return voiceEdited_; }
  void setIsVoiceEditedList(const QList<bool>& list);
  QList<bool> isVolumeEditedList() const { return volumeEdited_; }
  void setIsVolumeEditedList(const QList<bool>& list);
  QStringList allVoiceListStr() const { return allVoiceListStr_; }
  void setAllVoiceListStr(const QStringList& list);
  QStringList allCategoryListStr() const { return allCategoryListStr_; }
  void setAllCategoryListStr(const QStringList& list);
  QList<int> chVoiceIndexList() const { return chVoiceIndexList_; }
  void setChVoiceIndexList(const QList<int>& list);

  Q_INVOKABLE void updateAllUI(mixerEditorForSmf& editor);
  // Backs the mixer up and rebuilds the bridge and every list: each opening of the window.
  Q_INVOKABLE void update();
  Q_INVOKABLE void updateReset(int32_t index);
  Q_INVOKABLE void updateMsb(int32_t index, int32_t value);
  Q_INVOKABLE void updateLsb(int32_t index, int32_t value);
  // The program counted from 1.
  Q_INVOKABLE void updatePro(int32_t index, int32_t value);
  // A voice index outside the list applies bank 0-0, program 1.
  Q_INVOKABLE void updateVoiceName(int32_t ch, int32_t index);
  Q_INVOKABLE void updateVolume(int32_t index, int32_t value);
  Q_INVOKABLE void onTapOKButton();
  Q_INVOKABLE void onTapCancelButton();
  Q_INVOKABLE void resetAllCh();
  Q_INVOKABLE int allVoiceListSize() const { return static_cast<int>(allVoiceListStr_.size()); }

  // 0 when the file passed the voice-list file checks and gave at least one voice; 1 keeps
  // the list loaded before.
  int loadVoiceList(const QString& path);
  void updateVoiceIndex(int ch);
  void rebuildVoiceIndexList();

  // Null before the first update().
  MixerForSmf* bridge() const { return bridge_.get(); }

 signals:
  void voiceMsbChanged();
  void voiceLsbChanged();
  void voiceProChanged();
  void haveVoiceMultipleValueChanged();
  void volumesChanged();
  void haveVolumeMultipleValueChanged();
  void voiceEditedChanged();
  void volumeEditedChanged();
  void allVoiceListStrChanged();
  void chVoiceIndexListChanged();
  void signalOnTapOKButton();
  void signalOnTapCancelButton();

 private:
  void applyVoice(int ch, int msb, int lsb, int program);

  TavirelCore& core_;
  UsageLogIF* log_;
  std::shared_ptr<MixerForSmf> bridge_;
  QList<int> voiceMsb_;
  QList<int> voiceLsb_;
  QList<int> voicePro_;
  QList<bool> haveVoiceMultiple_;
  QList<int> volume_;
  QList<bool> haveVolumeMultiple_;
  QList<bool> voiceEdited_;
  QList<bool> volumeEdited_;
  QStringList allVoiceListStr_;
  QStringList allCategoryListStr_;
  QList<int> chVoiceIndexList_;
  Tavirel::VoiceList voiceList_;
  // A copy bound to the core's style; assigning one would overwrite that style, so each
  // update() makes a new one in place.
  std::optional<mixerMngr> mixerBackup_;
};

}  // namespace DetailEdit
