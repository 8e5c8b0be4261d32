/*
 * Drives song and style playback: on/off and solo switches, play position and range, voice
 * categories and style volumes. The switches live in the window's PlayerSwitches, not here, and
 * style parts and song channels share one set of solo rules. Song channel changes also go to the
 * SMF player, while style volume changes go to the core first and then to the window.
 */
#include "app/playback/AppPlayer.h"

#include <QDebug>
#include <QString>
#include <algorithm>
#include <string>

#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/internal/playbackLog.h"
#include "core/project/CInfoSmf.h"
#include "core/project/tAsgnInfo.h"

namespace {

size_t partIndex(int part) {
  // The added 8 and second modulo bring negative parts into range: -1 becomes 7, while 9 becomes
  // 1.
  return static_cast<size_t>(((part % 8) + 8) % 8);
}

// Solo and mute rules shared by style parts and song channels. `write` stores one flag (the
// song channels mirror it into the player); `joinSolo` runs when a part outside a solo asks
// for solo.
template <size_t N, class Write, class JoinSolo>
void applySwitch(bool& solo, std::array<bool, N>& flags, std::array<bool, N>& saved, size_t i,
                 bool enabled, int mode, Write write, JoinSolo joinSolo) {
  // `write` must store into `flags` itself, because the solo test further down reads them back
  // after a write.
  auto writeAll = [&](const std::array<bool, N>& values) {
    for (size_t n = 0; n < N; ++n) write(n, values[n]);
  };
  switch (mode) {
    case AppPlayer::kAll: {
      // Ends a solo without restoring the saved switches; one value replaces them all.
      solo = false;
      std::array<bool, N> all;
      all.fill(enabled);
      writeAll(all);
      break;
    }
    case AppPlayer::kSolo:
      if (!solo) {
        solo = true;
        // The snapshot has to precede the clearing, or leaving the solo would restore everything
        // switched off.
        saved = flags;
        writeAll({});
        write(i, true);
      } else if (flags[i]) {
        solo = false;
        writeAll(saved);
      } else {
        joinSolo();
      }
      break;
    default:
      if (!solo) {
        write(i, enabled);
        break;
      }
      // `enabled` has no say during a solo: the part goes off either way. With parts 0 and 1 on
      // and 1 soloed, switching 1 off leaves none on, so the saved pair returns and 1 is cleared
      // again, leaving only 0.
      write(i, false);
      if (std::none_of(flags.begin(), flags.end(), [](bool on) { return on; })) {
        // The last soloed one went: back to the switches before the solo, this one still off.
        solo = false;
        writeAll(saved);
        write(i, false);
      }
      break;
  }
}

}  // namespace

// Ordinary banks map programs in blocks of eight to 0-15, so program 40 gives 5. The bank MSBs
// listed here use 16-25 and ignore the program; where the LSB is tested too, an unmatched one
// gives kUnknownCategory.
u8 AppPlayer::voiceCategoryOf(u8 bankMsb, u8 bankLsb, u8 program) {
  switch (bankMsb) {
    case 8:
      if (bankLsb <= 31) return 16;
      if (bankLsb <= 63) return 17;
      return bankLsb <= 127 ? 18 : kUnknownCategory;
    case 10:
      return 19;
    case 11:
      return 20;
    case 126:
      return bankLsb == 0 ? 21 : bankLsb == 8 ? 22 : kUnknownCategory;
    case 127:
      if (bankLsb == 0) return 23;
      if (bankLsb == 8) return 24;
      return bankLsb == 9 ? 25 : kUnknownCategory;
    case 120:
      return 23;
    default:
      return program < 128 ? static_cast<u8>(program / 8) : kUnknownCategory;
  }
}

bool AppPlayer::isStylePartSolo() const {
  return window_->playerSwitches().styleSolo;
}

bool AppPlayer::isStylePartEnabled(int part) const {
  return window_->playerSwitches().stylePartEnabled[partIndex(part)];
}

// A part joining a running solo goes through the window's button press instead of a direct write
// to its flag.
void AppPlayer::setStylePartState(int part, bool enabled, int mode) {
  PlayerSwitches& switches = window_->playerSwitches();
  applySwitch(
      switches.styleSolo, switches.stylePartEnabled, switches.savedStylePartEnabled,
      partIndex(part), enabled, mode, [&](size_t n, bool on) { switches.stylePartEnabled[n] = on; },
      [&] { window_->pressStylePartButton(part, true); });
}

bool AppPlayer::isSequenceChSolo() const {
  return window_->playerSwitches().songSolo;
}

bool AppPlayer::isSequenceChEnabled(int channel) const {
  return window_->playerSwitches().songChannelEnabled[static_cast<size_t>(channel & 15)];
}

// Song channel writes go through here so that the stored flag and the player change together;
// setting the flag alone would not reach the player.
void AppPlayer::setSongChannel(int channel, bool enabled) {
  window_->playerSwitches().songChannelEnabled[static_cast<size_t>(channel & 15)] = enabled;
  SmfPlayer_setChannelEnabled(channel, enabled);
}

void AppPlayer::setSequenceChState(int channel, bool enabled, int mode) {
  PlayerSwitches& switches = window_->playerSwitches();
  const size_t i = static_cast<size_t>(channel & 15);
  applySwitch(
      switches.songSolo, switches.songChannelEnabled, switches.savedSongChannelEnabled, i, enabled,
      mode, [&](size_t n, bool on) { setSongChannel(static_cast<int>(n), on); },
      [&] { setSongChannel(static_cast<int>(i), true); });
}

// Leaves the solo flag and the saved switches untouched, unlike the kAll mode of
// setSequenceChState.
void AppPlayer::setSequenceChEnabledAll(bool enabled) {
  for (int channel = 0; channel < 16; ++channel) setSongChannel(channel, enabled);
}

void AppPlayer::setPlayPosition(int tick) {
  LF_Smf_SetPlayPosition(tick);
}

void AppPlayer::setPlayArea(int begin, int end) {
  // An empty range is treated as a plain move of the play position, and the two cases are logged
  // as different events.
  if (begin == end) {
    LF_Smf_SetPlayPosition(begin);
    window_->logUsageEvent("set_position_for_smf_player", {"Method"},
                           {"AppPlayer call LF_Smf_SetPlayPosition"});
  } else {
    LF_Smf_SetPlayArea(begin, end);
    window_->logUsageEvent("set_range_for_smf_player_and_section_select", {"Method"},
                           {"AppPlayer call LF_Smf_SetPlayArea"});
  }
}

void AppPlayer::setVoiceCategory(int channel, u8 bankMsb, u8 bankLsb, u8 program) {
  if (channel < 0 || channel > 15) return;
  const u8 category = voiceCategoryOf(bankMsb, bankLsb, program);
  u8& stored = voiceCategory_[static_cast<size_t>(channel)];
  // An unchanged category ends here, so the debug log shows changes only.
  if (category == stored) return;
  stored = category;
  qCDebug(playbackLog) << "trk:" << channel << "MSB:" << bankMsb << "LSB:" << bankLsb
                       << "PC:" << program << "category:" << category;
}

void AppPlayer::updateForSong() {
  const CInfoSmf* info = core_->getInfoSmf();
  std::vector<std::string> keys{"Method"};
  std::vector<std::string> values{"AppPlayer::updateForSong"};
  for (int channel = 0; channel < 16; ++channel) {
    // Fresh for each channel, so without song info every channel reports a default tProNo instead
    // of its neighbour's voice. The event still carries all 16 channels, with keys and values in
    // matching order.
    tProNo voice;
    if (info != nullptr) info->getPro(channel, voice);
    setVoiceCategory(channel, voice.msb, voice.lsb, voice.program);
    keys.push_back(QStringLiteral("TrkNo%1").arg(channel).toStdString());
    values.push_back(
        QStringLiteral("#%1-%2-%3").arg(voice.msb).arg(voice.lsb).arg(voice.program).toStdString());
  }
  window_->logUsageEvent("smf_info", keys, values);
}

void AppPlayer::stopForClose() {
  LF_Smf_Stop();
  window_->stopSectionPlayInfo();
  LF_Smf_SetPlayPosition(0);
}

void AppPlayer::stopStylePlay() {
  window_->resetSectionPlayState();
}

u16 AppPlayer::getSongDivision() const {
  const CInfoSmf* info = core_->getInfoSmf();
  // A result of 0 means there is no song info, so callers must test it before dividing by it.
  return info != nullptr ? info->master.division : 0;
}

void AppPlayer::setStyleVolume(int part, int volume) {
  core_->setStyleVolume(static_cast<u8>(part), static_cast<u8>(volume));
  // The window gets the part wrapped to 0-7, whereas the core gets the number as passed, cut to a
  // u8.
  window_->slotEditFromStyleMixerToStylePlay(static_cast<int>(partIndex(part)), 1, volume, 0, 0);
}

void AppPlayer::resetStyleVolume(int section, int part) {
  const u8 p = static_cast<u8>(part);
  // The core is handed back the volume it already reports, while the window receives the section's
  // setup volume.
  core_->setStyleVolume(p, core_->getStyleVolume(p));
  window_->slotEditFromStyleMixerToStylePlay(
      static_cast<int>(partIndex(part)), 1,
      core_->getSectionSetupVolume(static_cast<u8>(section), p), 0, 0);
}

u8 AppPlayer::getStyleVolume(int part) const {
  return core_->getStyleVolume(static_cast<u8>(part));
}

bool AppPlayer::hasStyleVolumeMultiValue(int part) const {
  const u8 p = static_cast<u8>(part);
  // An edited volume counts as a single value even where the core reports several.
  return core_->hasMultiValueOfStyleVolume(p) && !core_->isEditedStyleVolume(p);
}
