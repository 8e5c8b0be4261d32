#pragma once

#include <QObject>

#include "core/mixer/mixerEditorForSmf.h"

class CFabricateSec;
class CInfoSmf;

namespace DetailEdit {

// Writes single channel changes into the song mixer and announces each one, so the playing
// song and the style preview follow at once. Values go in as bytes without a range check:
// -1 becomes 255, which reads back as unset. UI thread only.
class MixerForSmf : public QObject {
  Q_OBJECT

 public:
  // Kinds of signalEdit.
  enum Kind : char { kVoice = 0, kVolume, kPan, kReverb, kChorus, kVariation };

  MixerForSmf(mixerEditorForSmf& mixer, const CFabricateSec& sections, const CInfoSmf& song);

  // The program comes counted from 1.
  void setPro(int ch, int msb, int lsb, int program);
  void setVolume(int ch, int value);
  void setPan(int ch, int value);
  void setReverbSend(int ch, int value);
  void setChorusSend(int ch, int value);
  void setVariationSend(int ch, int value);
  void setMute(int ch, bool on);

  // Back to the song's values, announcing each kind that had been edited.
  void resetCh(int ch);
  void resetEdit();

  // False for a channel the song has no track for.
  bool isProEdited(int ch) const;
  bool isVolumeEdited(int ch) const;
  bool hasVoiceMultipleValue(int ch) const;
  bool hasVolumeMultipleValue(int ch) const;
  bool hasStylePart(int ch) const;

  // The values a channel plays with when the song sets none.
  static constexpr int kDefaultVolume = 100;
  static int defaultMsb(int ch) { return ch == 9 ? 127 : 0; }
  static int valueOrDefault(u8 value, int fallback) {
    return value == mixerCh::kUnset ? fallback : static_cast<int>(value);
  }

 signals:
  void signalEdit(char ch, char kind, char val1, char var2, char val3);

 private:
  struct EditedKinds {
    bool voice, volume, pan, reverb, chorus, variation;
  };

  bool isSongTrack(int ch) const;
  // Applies one change to a copy of the current table and hands it back to the mixer.
  template <typename Change>
  void acceptChange(int ch, Change change);
  EditedKinds editedKinds(const mixerEditorForSmf::State& state, int ch) const;
  void announceRestored(int ch, const EditedKinds& kinds);

  mixerEditorForSmf& mixer_;
  const CFabricateSec& sections_;
  const CInfoSmf& song_;
};

}  // namespace DetailEdit
