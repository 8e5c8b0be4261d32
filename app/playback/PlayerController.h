/*
 * Presents playback to QML as bindable properties and invokable commands. Edits go to the
 * AppPlayer member and the lists are then rebuilt from its answers, so the player holds the real
 * state and the lists are a copy for display. Reports from the song consumer are queued on
 * songPlayerCalls() and end in onChannelSound or onTrackLamp. The lamp list is guarded by a mutex;
 * the other lists and positions rely on being used from the object's own thread.
 */
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/device/CrossThreadCalls.h"
#include "app/playback/AppPlayer.h"
#include "app/playback/TrackOffTimer.h"
#include "app/playback/TransportInfo.h"
#include "core/model/types.h"

class PlayerViewsIF;
class PlayerWindowIF;
class PlaybackCoreIF;

// The QML views' object of playback: style volumes, mute and solo of style parts and song
// channels, voice categories, track lamps and the play positions. The song consumer's
// reports reach it queued on its own (UI) thread.
class PlayerController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList styleVolumeList READ styleVolumeList WRITE setStyleVolumeList NOTIFY
                 styleVolumeListChanged)
  Q_PROPERTY(QVariantList hasStyleVolumeMultiValueList READ hasStyleVolumeMultiValueList WRITE
                 setHasStyleVolumeMultiValueList NOTIFY hasStyleVolumeMultiValueListChanged)
  Q_PROPERTY(QVariantList styleSoloMuteList READ styleSoloMuteList WRITE setStyleSoloMuteList NOTIFY
                 styleSoloMuteListChanged)
  Q_PROPERTY(QVariantList smfSoloMuteList READ smfSoloMuteList WRITE setSmfSoloMuteList NOTIFY
                 smfSoloMuteListChanged)
  Q_PROPERTY(QVariantList voiceCategoryList READ voiceCategoryList WRITE setVoiceCategoryList NOTIFY
                 voiceCategoryListChanged)
  Q_PROPERTY(QList<bool> trackOnOffList READ trackOnOffList WRITE setTrackOnOffList NOTIFY
                 trackOnOffListChanged)
  Q_PROPERTY(int seqPlayBegTime READ seqPlayBegTime WRITE setSeqPlayBegTime)
  Q_PROPERTY(int seqPlayEndTime READ seqPlayEndTime WRITE setSeqPlayEndTime)
  Q_PROPERTY(int curSeqPlayTime READ curSeqPlayTime WRITE setCurSeqPlayTimeProperty NOTIFY
                 curSeqPlayTimeChanged)
  Q_PROPERTY(int curStylePlayTime READ curStylePlayTime WRITE setCurStylePlayTimeProperty NOTIFY
                 curStylePlayTimeChanged)

 public:
  // lampMilliseconds: how long a lamp stays lit after its channel's last note-on.
  PlayerController(PlayerViewsIF* views, PlayerWindowIF* window, PlaybackCoreIF* core,
                   int lampMilliseconds = TrackOffTimer::kLampMilliseconds,
                   QObject* parent = nullptr);
  ~PlayerController() override;

  // Points into this object: valid only while the controller lives, and not to be deleted by the
  // caller.
  TransportInfo* transportInfo() { return &transport_; }
  AppPlayer& appPlayer() { return appPlayer_; }
  TrackOffTimer& trackOffTimer() { return lampTimers_; }
  // The song consumer's reports, run on this object's thread.
  CrossThreadCalls& songPlayerCalls() { return songPlayerCalls_; }
  // Engine ticks per song tick, at least 1; worked out by loadSong.
  int tickScale() const { return tickScale_; }

  QVariantList styleVolumeList() const { return styleVolumeList_; }
  QVariantList hasStyleVolumeMultiValueList() const { return hasStyleVolumeMultiValueList_; }
  QVariantList styleSoloMuteList() const { return styleSoloMuteList_; }
  QVariantList smfSoloMuteList() const { return smfSoloMuteList_; }
  QVariantList voiceCategoryList() const { return voiceCategoryList_; }
  // Returns a copy made under lampLock_, so it can be walked while lamps change.
  QList<bool> trackOnOffList() const;
  int seqPlayBegTime() const { return seqPlayBegTime_; }
  int seqPlayEndTime() const { return seqPlayEndTime_; }
  int curSeqPlayTime() const { return curSeqPlayTime_; }
  int curStylePlayTime() const { return curStylePlayTime_; }

  void setStyleVolumeList(const QVariantList& list);
  void setHasStyleVolumeMultiValueList(const QVariantList& list);
  void setStyleSoloMuteList(const QVariantList& list);
  void setSmfSoloMuteList(const QVariantList& list);
  void setVoiceCategoryList(const QVariantList& list);
  void setTrackOnOffList(const QList<bool>& list);
  // Stores the value without a signal and without telling the player; setSequencePlayArea does
  // reach the player.
  void setSeqPlayBegTime(int tick) { seqPlayBegTime_ = tick; }
  void setSeqPlayEndTime(int tick) { seqPlayEndTime_ = tick; }
  // The property's writer changes the cursor alone, while setCurSeqPlayTime also moves the
  // transport and its text.
  void setCurSeqPlayTimeProperty(int tick);
  void setCurStylePlayTimeProperty(int tick);

  // The transport driven by the main window's actions and the player's reports.
  void loadSong(const QString& fileName, int songLength);
  void setCurSeqPlayTime(int tick);
  // engineTick counts from the section's start at 1920 per quarter note; the stored value is a
  // song tick. Ignored while no section plays.
  void setCurStylePlayTime(int engineTick);
  void clearTransportPosition();
  void setTransportPosition(int tick);
  void setMaxPosition(int tick);
  void setTrackOnOff(int channel, bool on);
  // The consumer's reports, already on this object's thread.
  void onChannelSound(int channel, u8 bankMsb, u8 bankLsb, u8 program);
  void onTrackLamp(int channel);
  // The mute and solo lists from the player's switches, each followed by its signal.
  void refreshStyleSoloMuteList();
  void refreshSmfSoloMuteList();

  // The transport buttons are the main window's; these stay empty.
  Q_INVOKABLE void playStart() {}
  Q_INVOKABLE void playStop() {}
  Q_INVOKABLE void rewind() {}
  Q_INVOKABLE void fastForward() {}
  Q_INVOKABLE void seekToTop() {}
  Q_INVOKABLE void seekToTime(int) {}
  Q_INVOKABLE void stylePlayStart(int) {}
  Q_INVOKABLE void seekToNormalizedPosition(double inNormalizedPosition);
  Q_INVOKABLE void setSequencePlayArea(int begTime, int endTime);
  // Moves the song cursor without touching the transport or the player.
  Q_INVOKABLE void setCurSequencePlayTime(int curTime);
  Q_INVOKABLE void stylePlayStop();
  // Pass updateModel false to change the player's volume and leave the lists and their signals
  // alone.
  Q_INVOKABLE void setStyleVolume(int part, int volume, bool updateModel);
  Q_INVOKABLE void resetStyleVolume(int inSectionID, int part);
  Q_INVOKABLE int getStyleVolume(int part);
  // enabled is a flag here and in the calls below, with any nonzero value meaning on.
  Q_INVOKABLE void setStylePartEnabled(int part, int enabled);
  Q_INVOKABLE void setStylePartEnabledAll(int part, int enabled);
  Q_INVOKABLE void setStylePartSolo(int part, int enabled);
  Q_INVOKABLE void setSequenceChEnabled(int trkNo, int enabled);
  Q_INVOKABLE void setSequenceChEnabledAll(int trkNo, int enabled);
  Q_INVOKABLE void setSequenceChSolo(int trkNo, int enabled);

 signals:
  void styleVolumeListChanged();
  void hasStyleVolumeMultiValueListChanged();
  void styleSoloMuteListChanged();
  void smfSoloMuteListChanged();
  void voiceCategoryListChanged();
  void trackOnOffListChanged();
  void curSeqPlayTimeChanged();
  void curStylePlayTimeChanged();

 private:
  // Refills both volume lists from the player; loadSong, resetStyleVolume and setStyleVolume with
  // updateModel depend on it.
  void refreshVolumeLists();

  AppPlayer appPlayer_;
  // Neither this pointer nor window_ is owned; both objects must outlive their use by the
  // controller.
  PlayerViewsIF* views_;
  PlayerWindowIF* window_;
  TransportInfo transport_;
  QVariantList styleVolumeList_;
  QVariantList hasStyleVolumeMultiValueList_;
  // One entry per part: 0 on, 1 off, 2 on within a solo. Empty until first refreshed or set.
  QVariantList styleSoloMuteList_;
  QVariantList smfSoloMuteList_;
  // One AppPlayer category per channel, kUnknownCategory until a song or a sound report sets it.
  QVariantList voiceCategoryList_;
  // Guarded by lampLock_.
  QList<bool> trackOnOffList_;
  int seqPlayBegTime_ = 0;
  int seqPlayEndTime_ = 0;
  int curSeqPlayTime_ = 0;
  int curStylePlayTime_ = 0;
  // Matches a song of 480 ticks per quarter (1920 / 480) until loadSong works out the real scale.
  int tickScale_ = 4;
  TrackOffTimer lampTimers_;
  // Mutable so that the const getter can lock it. Released before a signal is emitted.
  mutable QMutex lampLock_;
  // Declared last, so it is destroyed first and its pending calls are dropped while the other
  // members still exist.
  CrossThreadCalls songPlayerCalls_;
};

// The song consumer's hooks (consumer thread): both post to the controller, if any.
void changeSoundCallback(u8 channel, u8 bankMsb, u8 bankLsb, u8 program);
void trackLampCallback(u8 channel);
