#pragma once

// The style mixer of the eight style parts, edited live in the conversion engine's mixer: every
// change is stored at once and announced through signalEdit for the preview. The dialog keeps no
// undo of its own; the opener restores its backup of the mixer when the dialog is not accepted.

#include <QAbstractSlider>
#include <QDialog>
#include <QSpinBox>

#include <array>

#include "core/mixer/mixerMngr.h"
#include "ui_dlgMixer.h"

class dlgMixer : public QDialog, public Ui::dlgMixer {
  Q_OBJECT

 public:
  static constexpr int kParts = mixerEditor::kParts;
  // The edit kinds of signalEdit, in the order of the mixer's edited-flag sets: 0 bank and
  // program, 1 volume, 2 pan, 3 reverb, 4 chorus, 5 variation send.
  using EditKind = mixerEvent::FlagSet;

  dlgMixer(mixerMngr* mixer, QWidget* parent = nullptr);

  // What a part's Common record sounds like: each unset (255) value replaced by the reset value
  // that plays in its place. The flag byte stays as stored.
  mixerCh soundingRecord(int part) const;

 signals:
  // part 0-7; kind 0: val1 bank MSB, var2 bank LSB, val3 program from 0; kinds 1-5: val1 the
  // value, the others 0. Always the values that sound after the change.
  void signalEdit(char part, char kind, char val1, char var2, char val3);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedCmbSec(int val);
  void toggledBtnMute1(bool b);
  void toggledBtnMute2(bool b);
  void toggledBtnMute3(bool b);
  void toggledBtnMute4(bool b);
  void toggledBtnMute5(bool b);
  void toggledBtnMute6(bool b);
  void toggledBtnMute7(bool b);
  void toggledBtnMute8(bool b);
  void valueChangedSpnMsb1(int val);
  void valueChangedSpnMsb2(int val);
  void valueChangedSpnMsb3(int val);
  void valueChangedSpnMsb4(int val);
  void valueChangedSpnMsb5(int val);
  void valueChangedSpnMsb6(int val);
  void valueChangedSpnMsb7(int val);
  void valueChangedSpnMsb8(int val);
  void valueChangedSpnLsb1(int val);
  void valueChangedSpnLsb2(int val);
  void valueChangedSpnLsb3(int val);
  void valueChangedSpnLsb4(int val);
  void valueChangedSpnLsb5(int val);
  void valueChangedSpnLsb6(int val);
  void valueChangedSpnLsb7(int val);
  void valueChangedSpnLsb8(int val);
  void valueChangedSpnPro1(int val);
  void valueChangedSpnPro2(int val);
  void valueChangedSpnPro3(int val);
  void valueChangedSpnPro4(int val);
  void valueChangedSpnPro5(int val);
  void valueChangedSpnPro6(int val);
  void valueChangedSpnPro7(int val);
  void valueChangedSpnPro8(int val);
  void valueChangedSpnChoSend1(int val);
  void valueChangedSpnChoSend2(int val);
  void valueChangedSpnChoSend3(int val);
  void valueChangedSpnChoSend4(int val);
  void valueChangedSpnChoSend5(int val);
  void valueChangedSpnChoSend6(int val);
  void valueChangedSpnChoSend7(int val);
  void valueChangedSpnChoSend8(int val);
  void valueChangedSpnRevSend1(int val);
  void valueChangedSpnRevSend2(int val);
  void valueChangedSpnRevSend3(int val);
  void valueChangedSpnRevSend4(int val);
  void valueChangedSpnRevSend5(int val);
  void valueChangedSpnRevSend6(int val);
  void valueChangedSpnRevSend7(int val);
  void valueChangedSpnRevSend8(int val);
  void valueChangedSpnVarSend1(int val);
  void valueChangedSpnVarSend2(int val);
  void valueChangedSpnVarSend3(int val);
  void valueChangedSpnVarSend4(int val);
  void valueChangedSpnVarSend5(int val);
  void valueChangedSpnVarSend6(int val);
  void valueChangedSpnVarSend7(int val);
  void valueChangedSpnVarSend8(int val);
  void valueChangedSpnPan1(int val);
  void valueChangedSpnPan2(int val);
  void valueChangedSpnPan3(int val);
  void valueChangedSpnPan4(int val);
  void valueChangedSpnPan5(int val);
  void valueChangedSpnPan6(int val);
  void valueChangedSpnPan7(int val);
  void valueChangedSpnPan8(int val);
  void valueChangedSpnVolume1(int val);
  void valueChangedSpnVolume2(int val);
  void valueChangedSpnVolume3(int val);
  void valueChangedSpnVolume4(int val);
  void valueChangedSpnVolume5(int val);
  void valueChangedSpnVolume6(int val);
  void valueChangedSpnVolume7(int val);
  void valueChangedSpnVolume8(int val);
  void valueChangedDialPan1(int val);
  void valueChangedDialPan2(int val);
  void valueChangedDialPan3(int val);
  void valueChangedDialPan4(int val);
  void valueChangedDialPan5(int val);
  void valueChangedDialPan6(int val);
  void valueChangedDialPan7(int val);
  void valueChangedDialPan8(int val);
  void valueChangedSliderVolume1(int val);
  void valueChangedSliderVolume2(int val);
  void valueChangedSliderVolume3(int val);
  void valueChangedSliderVolume4(int val);
  void valueChangedSliderVolume5(int val);
  void valueChangedSliderVolume6(int val);
  void valueChangedSliderVolume7(int val);
  void valueChangedSliderVolume8(int val);
  void toggledBtnShowPan(bool b);
  void releasedBtnReset();
  void releasedBtnResetPart1();
  void releasedBtnResetPart2();
  void releasedBtnResetPart3();
  void releasedBtnResetPart4();
  void releasedBtnResetPart5();
  void releasedBtnResetPart6();
  void releasedBtnResetPart7();
  void releasedBtnResetPart8();

 private:
  enum class VoiceField { kMsb, kLsb, kProgram };

  void editMute(int part, bool checked);
  void editVoice(int part, VoiceField field, int value);
  void editLevel(int part, EditKind kind, int value);
  void announce(int part, EditKind kind);
  void resetPart(int part);
  void refresh();

  mixerMngr* mixer_;
  // Set while the dialog writes its own controls; every change slot then returns at once.
  bool updating_ = true;
  std::array<QPushButton*, kParts> btnsMute_{};
  std::array<QSpinBox*, kParts> spinsMsb_{};
  std::array<QSpinBox*, kParts> spinsLsb_{};
  std::array<QSpinBox*, kParts> spinsProg_{};
  std::array<QSpinBox*, kParts> spinsChoSend_{};
  std::array<QSpinBox*, kParts> spinsRevSend_{};
  std::array<QSpinBox*, kParts> spinsVarSend_{};
  std::array<QSpinBox*, kParts> spinsPan_{};
  std::array<QSpinBox*, kParts> spinsVol_{};
  std::array<QAbstractSlider*, kParts> dialsPan_{};
  std::array<QAbstractSlider*, kParts> slidersVol_{};
};
