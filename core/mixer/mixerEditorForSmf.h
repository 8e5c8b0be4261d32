#pragma once

// The song mixer: per MIDI channel the mixer values found in the song and the
// values the user set, with one edited flag per channel and kind. The song player
// asks it about every program and control change it plays, from its own thread,
// while the interface edits it: every operation takes the object's lock, and
// readers get copies (`snapshot`), never references into the guarded data.

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "core/mixer/mixerEditor.h"
#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/mixerCh.h"

struct tXmlElement;

// One record per song channel 0-15.
struct tMixerForSmf {
  std::array<mixerCh, 16> ch;
};

class mixerEditorForSmf {
 public:
  static constexpr int kChannels = 16;

  // Everything the lock guards.
  struct State {
    bool edited = false;
    std::array<bool, kChannels> editedPro{};
    std::array<bool, kChannels> editedVolume{};
    std::array<bool, kChannels> editedPan{};
    std::array<bool, kChannels> editedRevSend{};
    std::array<bool, kChannels> editedChoSend{};
    std::array<bool, kChannels> editedVarSend{};
    tMixerForSmf mixOrg;
    tMixerForSmf mixEdit;
  };

  mixerEditorForSmf() = default;
  mixerEditorForSmf(const mixerEditorForSmf& other);
  mixerEditorForSmf& operator=(const mixerEditorForSmf& other);
  virtual ~mixerEditorForSmf() = default;

  // A consistent copy of the whole state.
  State snapshot() const;
  // The channel's edited flag of the set; false for a channel above 15 or kNoSet.
  bool isEdited(mixerEvent::FlagSet set, u8 ch) const;

  // Every song value unset, the edited table a copy of it, all flags clear.
  void reset();
  void resetEdit();
  void resetCh(u8 ch);
  // Song values, set in both tables. Channels above 15 are ignored.
  void resetPro(u8 ch, u8 program);
  void resetCc(u8 ch, u8 controller, u8 value);
  void updateMaxCc(bool force, u8 ch, u8 controller, u8 value);
  // User edits; each sets the channel's flag of its kind, never the overall flag.
  void setPro(u8 ch, u8 program);
  void setCc(u8 ch, u8 controller, u8 value);
  void copyMixEdit();
  // Takes the dialog's table as the edited one, marking what differs.
  void procForAcceptMixer(const tMixerForSmf& data);
  // Sets the overall changed flag alone, for an edit no channel flag records (a mute).
  void markEdited();
  void restoreMixEditorForCancel(const mixerEditorForSmf& saved);

  // Whether an event of the channel stays (action 0), is dropped (1) or gets the
  // edited value (2, or 3 for volume and variation, with keep). A channel above 15
  // leaves action and value untouched. An edited value above 127 is not a MIDI
  // value and leaves the event as it is.
  bool checkEventForExtract(u8 ch, u8 status, u8 data, bool keep, int& action, int& value) const;

  // --- Project XML (element "SmfMixer") ---
  Result convToXml(std::vector<std::string>& lines) const;
  static Result convToXmlMixerForSmf(const std::string& name, const tMixerForSmf& table,
                                     std::vector<std::string>& lines);
  // Reads without resetting first. A pan or send flag left with an unset value (a
  // file written before those values were kept) is cleared.
  Result parseXml(const std::vector<tXmlElement>& children);
  static Result parseXmlMixerForSmf(const std::vector<tXmlElement>& children, tMixerForSmf& table);

 private:
  static void setEditFlags(State& state, int ch, bool on);
  static Result parseXmlLocked(const std::vector<tXmlElement>& children, State& state);

  mutable std::mutex mutex_;
  State state_;
};
