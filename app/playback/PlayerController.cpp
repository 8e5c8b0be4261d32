/*
 * Carries playback state between the player and the QML views: an edit goes to AppPlayer, then the
 * affected list is rebuilt and its signal emitted. Note and sound reports start on the consumer
 * thread, where two hooks queue them; they later run as onTrackLamp and onChannelSound on the
 * controller's thread. Positions go to the transport together with a text from the views, while
 * the song and style cursors are tick values with signals of their own. loadSong has to run for a
 * new song, as it sets the scale that style positions are divided by.
 */
#include "app/playback/PlayerController.h"

#include <QDebug>
#include <QMutexLocker>
#include <algorithm>

#include "app/playback/CMidiProcessor2.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "app/playback/internal/playbackLog.h"
#include "app/playback/notifyingAssign.h"

namespace {

constexpr int kEngineTicksPerQuarter = 1920;
// Used when the player reports division 0, which would otherwise end in a division by zero; it
// gives a scale of 1920 / 480 = 4.
constexpr int kDefaultDivision = 480;

// The one controller the consumer's hooks post to. The lock keeps a post from racing the
// controller's destruction; posted calls of a destroyed controller are dropped with it.
QMutex& controllerLock() {
  static QMutex lock;
  return lock;
}
PlayerController* g_controller = nullptr;

// The lock is held until the call is queued, so the destructor cannot unregister the controller
// between the null test and the post. The call itself runs later, without this lock.
template <class Call>
void postToController(Call call) {
  QMutexLocker lock(&controllerLock());
  if (g_controller == nullptr) return;
  g_controller->songPlayerCalls().post([controller = g_controller, call] { call(*controller); });
}

}  // namespace

void changeSoundCallback(u8 channel, u8 bankMsb, u8 bankLsb, u8 program) {
  postToController([=](PlayerController& controller) {
    controller.onChannelSound(channel, bankMsb, bankLsb, program);
  });
}

void trackLampCallback(u8 channel) {
  postToController([=](PlayerController& controller) { controller.onTrackLamp(channel); });
}

PlayerController::PlayerController(PlayerViewsIF* views, PlayerWindowIF* window,
                                   PlaybackCoreIF* core, int lampMilliseconds, QObject* parent)
    : QObject(parent),
      appPlayer_(window, core),
      views_(views),
      window_(window),
      lampTimers_(lampMilliseconds) {
  // loadSong and onChannelSound write to the category list by index, so each channel needs its
  // entry before the first report.
  for (int i = 0; i < TrackOffTimer::kChannels; ++i) {
    voiceCategoryList_.append(static_cast<int>(AppPlayer::kUnknownCategory));
    trackOnOffList_.append(false);
  }
  connect(&lampTimers_, &TrackOffTimer::trackOffSignal, this,
          [this](int trkNo) { setTrackOnOff(trkNo, false); });
  {
    // Registered after the lists are filled and before the hooks go in, so a report finds a
    // complete controller.
    QMutexLocker lock(&controllerLock());
    g_controller = this;
  }
  setSongViewHooks(trackLampCallback, changeSoundCallback);
}

PlayerController::~PlayerController() {
  // Runs before the members are destroyed: once the lock is free again, no hook can reach this
  // object. The comparison keeps a newer controller registered when an older one goes later.
  QMutexLocker lock(&controllerLock());
  if (g_controller == this) g_controller = nullptr;
}

QList<bool> PlayerController::trackOnOffList() const {
  QMutexLocker lock(&lampLock_);
  return trackOnOffList_;
}

void PlayerController::setStyleVolumeList(const QVariantList& list) {
  notifyingAssign(this, styleVolumeList_, list, &PlayerController::styleVolumeListChanged);
}

void PlayerController::setHasStyleVolumeMultiValueList(const QVariantList& list) {
  notifyingAssign(this, hasStyleVolumeMultiValueList_, list,
                  &PlayerController::hasStyleVolumeMultiValueListChanged);
}

void PlayerController::setStyleSoloMuteList(const QVariantList& list) {
  notifyingAssign(this, styleSoloMuteList_, list, &PlayerController::styleSoloMuteListChanged);
}

void PlayerController::setSmfSoloMuteList(const QVariantList& list) {
  notifyingAssign(this, smfSoloMuteList_, list, &PlayerController::smfSoloMuteListChanged);
}

void PlayerController::setVoiceCategoryList(const QVariantList& list) {
  notifyingAssign(this, voiceCategoryList_, list, &PlayerController::voiceCategoryListChanged);
}

// The lock ends before the signal is emitted: a directly connected slot that reads
// trackOnOffList() would otherwise block on the non-recursive mutex its own thread holds. An equal
// list emits nothing.
void PlayerController::setTrackOnOffList(const QList<bool>& list) {
  {
    QMutexLocker lock(&lampLock_);
    if (trackOnOffList_ == list) return;
    trackOnOffList_ = list;
  }
  emit trackOnOffListChanged();
}

void PlayerController::setCurSeqPlayTimeProperty(int tick) {
  notifyingAssign(this, curSeqPlayTime_, tick, &PlayerController::curSeqPlayTimeChanged);
}

void PlayerController::setCurStylePlayTimeProperty(int tick) {
  notifyingAssign(this, curStylePlayTime_, tick, &PlayerController::curStylePlayTimeChanged);
}

void PlayerController::loadSong(const QString& fileName, int songLength) {
  transport_.setFilename(fileName);
  setMaxPosition(songLength);
  setTransportPosition(0);
  curSeqPlayTime_ = 0;
  emit curSeqPlayTimeChanged();
  // The last preview's place belongs to the song it played on.
  curStylePlayTime_ = 0;
  emit curStylePlayTimeChanged();
  // Has to come before the voice categories, the division and the volumes are read, since all
  // three are asked of the player.
  appPlayer_.updateForSong();
  for (int i = 0; i < TrackOffTimer::kChannels; ++i) {
    voiceCategoryList_[i] = static_cast<int>(appPlayer_.voiceCategory(i));
    emit voiceCategoryListChanged();
  }
  // The scale is whole engine ticks per song tick: division 480 gives 4, 960 gives 2, and 3840
  // would give 0, which max raises to 1.
  const int division =
      appPlayer_.getSongDivision() != 0 ? appPlayer_.getSongDivision() : kDefaultDivision;
  // Songs above 1920 ticks per quarter are refused on opening; 1 keeps the division safe.
  tickScale_ = std::max(1, kEngineTicksPerQuarter / division);
  refreshVolumeLists();
}

void PlayerController::setCurSeqPlayTime(int tick) {
  setTransportPosition(tick);
  curSeqPlayTime_ = tick;
  emit curSeqPlayTimeChanged();
}

void PlayerController::setCurStylePlayTime(int engineTick) {
  // Reports queued before a start is known or still arriving after a stop have no section to
  // count from: they would throw the cursor back to the song's start.
  const int section = views_->playSectionNo();
  if (section < 0) return;
  // Turns the section-relative engine tick into a song tick: 3840 at scale 4 is 960, and a section
  // starting at 7680 puts the cursor at 8640. The division drops any remainder.
  curStylePlayTime_ = engineTick / tickScale_ + views_->sectionStartTick(section);
  emit curStylePlayTimeChanged();
}

// Stops the player before clearing, and writes empty texts straight to the transport, so the views
// are not asked for a position text as in setTransportPosition.
void PlayerController::clearTransportPosition() {
  appPlayer_.stopForClose();
  transport_.setPosition(0);
  transport_.setPositionString(QString());
  transport_.setMaxPositionString(QString());
}

void PlayerController::setTransportPosition(int tick) {
  transport_.setPosition(tick);
  transport_.setPositionString(views_->positionText(tick));
}

void PlayerController::setMaxPosition(int tick) {
  transport_.setMaxPosition(tick);
  transport_.setMaxPositionString(views_->positionText(tick));
}

// Returns without a signal for an unknown channel or an unchanged lamp, so repeated notes on a lit
// channel cause no further signals.
void PlayerController::setTrackOnOff(int channel, bool on) {
  {
    QMutexLocker lock(&lampLock_);
    if (channel < 0 || channel >= trackOnOffList_.size() || trackOnOffList_[channel] == on) {
      return;
    }
    trackOnOffList_[channel] = on;
  }
  emit trackOnOffListChanged();
}

void PlayerController::onChannelSound(int channel, u8 bankMsb, u8 bankLsb, u8 program) {
  qCDebug(playbackLog) << "changeSoundCallback" << channel << bankMsb << bankLsb << program;
  // Guards the indexed write below. The category is then read back from AppPlayer, which works it
  // out from bank and program.
  if (channel < 0 || channel >= TrackOffTimer::kChannels) return;
  appPlayer_.setVoiceCategory(channel, bankMsb, bankLsb, program);
  voiceCategoryList_[channel] = static_cast<int>(appPlayer_.voiceCategory(channel));
  emit voiceCategoryListChanged();
}

void PlayerController::onTrackLamp(int channel) {
  if (channel >= 0 && channel < TrackOffTimer::kChannels) {
    // Stopping before starting restarts the countdown, so the lamp goes out a full interval after
    // the latest note: with 100 ms, notes at 0 and 60 keep it lit until 160.
    emit lampTimers_.stopSignal(channel);
    emit lampTimers_.startSignal(channel);
  }
  setTrackOnOff(channel, true);
}

void PlayerController::seekToNormalizedPosition(double inNormalizedPosition) {
  qCDebug(playbackLog) << "seekToNormalizedPosition: " << inNormalizedPosition;
  // 0.0 is the song's start and 1.0 its end; a maximum of 7680 and 0.25 give tick 1920, with
  // fractions cut off.
  const int position = static_cast<int>(transport_.maxPosition() * inNormalizedPosition);
  appPlayer_.setPlayPosition(position);
  // While playing, the player's own reports move the shown position.
  if (!transport_.isPlaying()) {
    setTransportPosition(position);
    curSeqPlayTime_ = position;
    emit curSeqPlayTimeChanged();
  }
  window_->logUsageEvent("smf_play_change_position_with_easy", {"Method"},
                         {"PlayerControlelr::seekToNormalizedPosition"});
}

void PlayerController::setSequencePlayArea(int begTime, int endTime) {
  seqPlayBegTime_ = begTime;
  seqPlayEndTime_ = endTime;
  appPlayer_.setPlayArea(begTime, endTime);
  setTransportPosition(begTime);
  curSeqPlayTime_ = begTime;
  emit curSeqPlayTimeChanged();
}

void PlayerController::setCurSequencePlayTime(int curTime) {
  curSeqPlayTime_ = curTime;
  emit curSeqPlayTimeChanged();
}

void PlayerController::stylePlayStop() {
  appPlayer_.stopStylePlay();
}

void PlayerController::setStyleVolume(int part, int volume, bool updateModel) {
  appPlayer_.setStyleVolume(part, volume);
  if (updateModel) refreshVolumeLists();
}

void PlayerController::resetStyleVolume(int inSectionID, int part) {
  appPlayer_.resetStyleVolume(inSectionID, part);
  refreshVolumeLists();
}

int PlayerController::getStyleVolume(int part) {
  return appPlayer_.getStyleVolume(part);
}

// kSingle, kAll and kSolo select how AppPlayer applies the switch; one call can affect several
// parts, so the whole list is rebuilt afterwards.
void PlayerController::setStylePartEnabled(int part, int enabled) {
  appPlayer_.setStylePartState(part, enabled != 0, AppPlayer::kSingle);
  refreshStyleSoloMuteList();
}

void PlayerController::setStylePartEnabledAll(int part, int enabled) {
  appPlayer_.setStylePartState(part, enabled != 0, AppPlayer::kAll);
  refreshStyleSoloMuteList();
}

void PlayerController::setStylePartSolo(int part, int enabled) {
  appPlayer_.setStylePartState(part, enabled != 0, AppPlayer::kSolo);
  refreshStyleSoloMuteList();
}

void PlayerController::setSequenceChEnabled(int trkNo, int enabled) {
  appPlayer_.setSequenceChState(trkNo, enabled != 0, AppPlayer::kSingle);
  refreshSmfSoloMuteList();
}

void PlayerController::setSequenceChEnabledAll(int trkNo, int enabled) {
  appPlayer_.setSequenceChState(trkNo, enabled != 0, AppPlayer::kAll);
  refreshSmfSoloMuteList();
}

void PlayerController::setSequenceChSolo(int trkNo, int enabled) {
  appPlayer_.setSequenceChState(trkNo, enabled != 0, AppPlayer::kSolo);
  refreshSmfSoloMuteList();
}

void PlayerController::refreshVolumeLists() {
  styleVolumeList_.clear();
  hasStyleVolumeMultiValueList_.clear();
  for (int part = 0; part < 16; ++part) {
    styleVolumeList_.append(static_cast<int>(appPlayer_.getStyleVolume(part)));
    hasStyleVolumeMultiValueList_.append(appPlayer_.hasStyleVolumeMultiValue(part));
  }
  // Both lists are complete before either signal goes out, so a slot may read the two together.
  emit styleVolumeListChanged();
  emit hasStyleVolumeMultiValueListChanged();
}

void PlayerController::refreshStyleSoloMuteList() {
  styleSoloMuteList_.clear();
  for (int part = 0; part < 16; ++part) {
    // 1 is off, 2 is on within a solo, 0 is on without one. Off is tested first, so during a solo
    // a disabled part reads 1 and only an enabled one reads 2.
    styleSoloMuteList_.append(!appPlayer_.isStylePartEnabled(part) ? 1
                              : appPlayer_.isStylePartSolo()       ? 2
                                                                   : 0);
  }
  emit styleSoloMuteListChanged();
}

void PlayerController::refreshSmfSoloMuteList() {
  smfSoloMuteList_.clear();
  for (int channel = 0; channel < 16; ++channel) {
    smfSoloMuteList_.append(!appPlayer_.isSequenceChEnabled(channel) ? 1
                            : appPlayer_.isSequenceChSolo()          ? 2
                                                                     : 0);
  }
  emit smfSoloMuteListChanged();
}
