/*
 * Funnels the signals of a form with sixteen numbered rows into three private handlers:
 * changeValue for the value controls, toggleMute and resetChannel. The inline slots only turn a
 * row number into a channel index and, for values, name the control that moved. The voice label
 * and the reset-all button have slots of their own. After a value, voice or reset edit the rows
 * are refilled from the mixer under filling_, which makes changeValue and toggleMute ignore
 * changes the dialog causes itself.
 */
#pragma once

// Mixes the song's 16 channels: mute, voice, volume, pan and the three send levels, with a reset
// per channel and for all, beside a table of the style part each track plays per section. Every
// edit goes into the song mixer at once and is announced by signalEdit; OK and Cancel only close
// the window, so Cancel keeps the edits. The song player reads the same mixer from its own
// thread: the dialog reads snapshots and writes only through the mixer's locked operations.

#include <QDialog>

#include <array>

#include "core/project/mixerCh.h"
#include "ui_dlgMixerForSmf.h"

// The header holds only pointers to these, so the full types are needed just in the source file.
class CFabricateSec;
class CInfoSmf;
class mixerEditorForSmf;
class tblViewCtrl_MixerInfo;
class WClickedLabel;

// The form's widgets are inherited as members, yet the rows are looked up by object name so that
// they can be handled by index. A slot's number is one more than the channel index it passes on.
class dlgMixerForSmf : public QDialog, public Ui::dlgMixerForSmf {
  Q_OBJECT

 public:
  // The constructor looks for widgets numbered 1 to this count, so a larger value needs matching
  // widgets in the form and further slots below.
  static constexpr int kChannels = 16;

  // The mixer, style and song are kept as plain pointers and never deleted here, so they must
  // outlive the dialog. None may be null: the constructor already reads all three to fill the rows
  // and the melody labels.
  dlgMixerForSmf(mixerEditorForSmf* mixer, CFabricateSec* style, CInfoSmf* song,
                 QWidget* parent = nullptr);
  ~dlgMixerForSmf() override;

 signals:
  // kind 0 voice (val1 bank MSB, var2 bank LSB, val3 program from 0); 1 volume, 2 pan,
  // 3 reverb, 4 chorus, 5 variation send with the value in val1. ch counts from 0.
  void signalEdit(char ch, char kind, char val1, char var2, char val3);
  // Passes on a double click in the table with its row and column unchanged; the dialog takes no
  // action of its own.
  void signalDoubleClicked(int row, int column);

 public slots:
  void accept() override;
  void reject() override;
  // Takes the channel from the label's position in voiceLabels_ and ignores a label that is not
  // there. The edit dialog is modal; cancelling it leaves the mixer untouched and announces
  // nothing.
  void clickedEditPro(WClickedLabel* label);
  // Resets everything with one mixer call, then goes through the channels in order and announces
  // the kinds that were marked as edited. Values are not compared, so a marked kind is announced
  // even if the same number came back.
  void releasedBtnReset();
  void toggledBtnShowPan(bool b);
  // Writes the mixer's state into all rows: red text for edited values, and a yellow background
  // where the song's own voice or volume varies within the track. It does not set filling_ itself;
  // the constructor, refillControls and changeValue call it with the flag set, because setValue
  // and setChecked emit change signals.
  void updateCtrl();
  // Redraws what depends on the style's part assignments, the table and the melody labels; the
  // mixer rows stay as they are.
  void updateTblVw();
  void onDoubleClicked(int row, int column);
  // A checked button is stored as flag 1, an unchecked one as 0. Button 10 acts on channel index
  // 9, the drum channel.
  void toggledBtnMute1(bool b) { toggleMute(0, b); }
  void toggledBtnMute2(bool b) { toggleMute(1, b); }
  void toggledBtnMute3(bool b) { toggleMute(2, b); }
  void toggledBtnMute4(bool b) { toggleMute(3, b); }
  void toggledBtnMute5(bool b) { toggleMute(4, b); }
  void toggledBtnMute6(bool b) { toggleMute(5, b); }
  void toggledBtnMute7(bool b) { toggleMute(6, b); }
  void toggledBtnMute8(bool b) { toggleMute(7, b); }
  void toggledBtnMute9(bool b) { toggleMute(8, b); }
  void toggledBtnMute10(bool b) { toggleMute(9, b); }
  void toggledBtnMute11(bool b) { toggleMute(10, b); }
  void toggledBtnMute12(bool b) { toggleMute(11, b); }
  void toggledBtnMute13(bool b) { toggleMute(12, b); }
  void toggledBtnMute14(bool b) { toggleMute(13, b); }
  void toggledBtnMute15(bool b) { toggleMute(14, b); }
  void toggledBtnMute16(bool b) { toggleMute(15, b); }
  // These need no filling_ check, since refilling the controls never emits a button's released
  // signal.
  void releasedBtnReset1() { resetChannel(0); }
  void releasedBtnReset2() { resetChannel(1); }
  void releasedBtnReset3() { resetChannel(2); }
  void releasedBtnReset4() { resetChannel(3); }
  void releasedBtnReset5() { resetChannel(4); }
  void releasedBtnReset6() { resetChannel(5); }
  void releasedBtnReset7() { resetChannel(6); }
  void releasedBtnReset8() { resetChannel(7); }
  void releasedBtnReset9() { resetChannel(8); }
  void releasedBtnReset10() { resetChannel(9); }
  void releasedBtnReset11() { resetChannel(10); }
  void releasedBtnReset12() { resetChannel(11); }
  void releasedBtnReset13() { resetChannel(12); }
  void releasedBtnReset14() { resetChannel(13); }
  void releasedBtnReset15() { resetChannel(14); }
  void releasedBtnReset16() { resetChannel(15); }
  // Row 3 set to 50 becomes changeValue(2, kChoSendSpin, 50), which stores the chorus byte and
  // announces kind 4.
  void valueChangedSpnChoSend1(int val) { changeValue(0, kChoSendSpin, val); }
  void valueChangedSpnChoSend2(int val) { changeValue(1, kChoSendSpin, val); }
  void valueChangedSpnChoSend3(int val) { changeValue(2, kChoSendSpin, val); }
  void valueChangedSpnChoSend4(int val) { changeValue(3, kChoSendSpin, val); }
  void valueChangedSpnChoSend5(int val) { changeValue(4, kChoSendSpin, val); }
  void valueChangedSpnChoSend6(int val) { changeValue(5, kChoSendSpin, val); }
  void valueChangedSpnChoSend7(int val) { changeValue(6, kChoSendSpin, val); }
  void valueChangedSpnChoSend8(int val) { changeValue(7, kChoSendSpin, val); }
  void valueChangedSpnChoSend9(int val) { changeValue(8, kChoSendSpin, val); }
  void valueChangedSpnChoSend10(int val) { changeValue(9, kChoSendSpin, val); }
  void valueChangedSpnChoSend11(int val) { changeValue(10, kChoSendSpin, val); }
  void valueChangedSpnChoSend12(int val) { changeValue(11, kChoSendSpin, val); }
  void valueChangedSpnChoSend13(int val) { changeValue(12, kChoSendSpin, val); }
  void valueChangedSpnChoSend14(int val) { changeValue(13, kChoSendSpin, val); }
  void valueChangedSpnChoSend15(int val) { changeValue(14, kChoSendSpin, val); }
  void valueChangedSpnChoSend16(int val) { changeValue(15, kChoSendSpin, val); }
  // Reverb comes before chorus in the announced kinds, so these edits go out as kind 3.
  void valueChangedSpnRevSend1(int val) { changeValue(0, kRevSendSpin, val); }
  void valueChangedSpnRevSend2(int val) { changeValue(1, kRevSendSpin, val); }
  void valueChangedSpnRevSend3(int val) { changeValue(2, kRevSendSpin, val); }
  void valueChangedSpnRevSend4(int val) { changeValue(3, kRevSendSpin, val); }
  void valueChangedSpnRevSend5(int val) { changeValue(4, kRevSendSpin, val); }
  void valueChangedSpnRevSend6(int val) { changeValue(5, kRevSendSpin, val); }
  void valueChangedSpnRevSend7(int val) { changeValue(6, kRevSendSpin, val); }
  void valueChangedSpnRevSend8(int val) { changeValue(7, kRevSendSpin, val); }
  void valueChangedSpnRevSend9(int val) { changeValue(8, kRevSendSpin, val); }
  void valueChangedSpnRevSend10(int val) { changeValue(9, kRevSendSpin, val); }
  void valueChangedSpnRevSend11(int val) { changeValue(10, kRevSendSpin, val); }
  void valueChangedSpnRevSend12(int val) { changeValue(11, kRevSendSpin, val); }
  void valueChangedSpnRevSend13(int val) { changeValue(12, kRevSendSpin, val); }
  void valueChangedSpnRevSend14(int val) { changeValue(13, kRevSendSpin, val); }
  void valueChangedSpnRevSend15(int val) { changeValue(14, kRevSendSpin, val); }
  void valueChangedSpnRevSend16(int val) { changeValue(15, kRevSendSpin, val); }
  // The form names these boxes spinBoxDspSend1 to spinBoxDspSend16; the byte they set is
  // variation, announced as kind 5.
  void valueChangedSpnVarSend1(int val) { changeValue(0, kVarSendSpin, val); }
  void valueChangedSpnVarSend2(int val) { changeValue(1, kVarSendSpin, val); }
  void valueChangedSpnVarSend3(int val) { changeValue(2, kVarSendSpin, val); }
  void valueChangedSpnVarSend4(int val) { changeValue(3, kVarSendSpin, val); }
  void valueChangedSpnVarSend5(int val) { changeValue(4, kVarSendSpin, val); }
  void valueChangedSpnVarSend6(int val) { changeValue(5, kVarSendSpin, val); }
  void valueChangedSpnVarSend7(int val) { changeValue(6, kVarSendSpin, val); }
  void valueChangedSpnVarSend8(int val) { changeValue(7, kVarSendSpin, val); }
  void valueChangedSpnVarSend9(int val) { changeValue(8, kVarSendSpin, val); }
  void valueChangedSpnVarSend10(int val) { changeValue(9, kVarSendSpin, val); }
  void valueChangedSpnVarSend11(int val) { changeValue(10, kVarSendSpin, val); }
  void valueChangedSpnVarSend12(int val) { changeValue(11, kVarSendSpin, val); }
  void valueChangedSpnVarSend13(int val) { changeValue(12, kVarSendSpin, val); }
  void valueChangedSpnVarSend14(int val) { changeValue(13, kVarSendSpin, val); }
  void valueChangedSpnVarSend15(int val) { changeValue(14, kVarSendSpin, val); }
  void valueChangedSpnVarSend16(int val) { changeValue(15, kVarSendSpin, val); }
  // Spin box and dial set the same pan byte but pass different enumerators, so that changeValue
  // knows which partner to move along.
  void valueChangedSpnPan1(int val) { changeValue(0, kPanSpin, val); }
  void valueChangedSpnPan2(int val) { changeValue(1, kPanSpin, val); }
  void valueChangedSpnPan3(int val) { changeValue(2, kPanSpin, val); }
  void valueChangedSpnPan4(int val) { changeValue(3, kPanSpin, val); }
  void valueChangedSpnPan5(int val) { changeValue(4, kPanSpin, val); }
  void valueChangedSpnPan6(int val) { changeValue(5, kPanSpin, val); }
  void valueChangedSpnPan7(int val) { changeValue(6, kPanSpin, val); }
  void valueChangedSpnPan8(int val) { changeValue(7, kPanSpin, val); }
  void valueChangedSpnPan9(int val) { changeValue(8, kPanSpin, val); }
  void valueChangedSpnPan10(int val) { changeValue(9, kPanSpin, val); }
  void valueChangedSpnPan11(int val) { changeValue(10, kPanSpin, val); }
  void valueChangedSpnPan12(int val) { changeValue(11, kPanSpin, val); }
  void valueChangedSpnPan13(int val) { changeValue(12, kPanSpin, val); }
  void valueChangedSpnPan14(int val) { changeValue(13, kPanSpin, val); }
  void valueChangedSpnPan15(int val) { changeValue(14, kPanSpin, val); }
  void valueChangedSpnPan16(int val) { changeValue(15, kPanSpin, val); }
  // Volume is paired in the same way with the slider: entering 90 stores 90, announces kind 1 and
  // moves the slider to 90.
  void valueChangedSpnVolume1(int val) { changeValue(0, kVolumeSpin, val); }
  void valueChangedSpnVolume2(int val) { changeValue(1, kVolumeSpin, val); }
  void valueChangedSpnVolume3(int val) { changeValue(2, kVolumeSpin, val); }
  void valueChangedSpnVolume4(int val) { changeValue(3, kVolumeSpin, val); }
  void valueChangedSpnVolume5(int val) { changeValue(4, kVolumeSpin, val); }
  void valueChangedSpnVolume6(int val) { changeValue(5, kVolumeSpin, val); }
  void valueChangedSpnVolume7(int val) { changeValue(6, kVolumeSpin, val); }
  void valueChangedSpnVolume8(int val) { changeValue(7, kVolumeSpin, val); }
  void valueChangedSpnVolume9(int val) { changeValue(8, kVolumeSpin, val); }
  void valueChangedSpnVolume10(int val) { changeValue(9, kVolumeSpin, val); }
  void valueChangedSpnVolume11(int val) { changeValue(10, kVolumeSpin, val); }
  void valueChangedSpnVolume12(int val) { changeValue(11, kVolumeSpin, val); }
  void valueChangedSpnVolume13(int val) { changeValue(12, kVolumeSpin, val); }
  void valueChangedSpnVolume14(int val) { changeValue(13, kVolumeSpin, val); }
  void valueChangedSpnVolume15(int val) { changeValue(14, kVolumeSpin, val); }
  void valueChangedSpnVolume16(int val) { changeValue(15, kVolumeSpin, val); }
  // With Qt's default tracking a dial or slider emits valueChanged throughout a drag, so the mixer
  // and the listeners follow while the user is still moving it.
  void valueChangedDialPan1(int val) { changeValue(0, kPanDial, val); }
  void valueChangedDialPan2(int val) { changeValue(1, kPanDial, val); }
  void valueChangedDialPan3(int val) { changeValue(2, kPanDial, val); }
  void valueChangedDialPan4(int val) { changeValue(3, kPanDial, val); }
  void valueChangedDialPan5(int val) { changeValue(4, kPanDial, val); }
  void valueChangedDialPan6(int val) { changeValue(5, kPanDial, val); }
  void valueChangedDialPan7(int val) { changeValue(6, kPanDial, val); }
  void valueChangedDialPan8(int val) { changeValue(7, kPanDial, val); }
  void valueChangedDialPan9(int val) { changeValue(8, kPanDial, val); }
  void valueChangedDialPan10(int val) { changeValue(9, kPanDial, val); }
  void valueChangedDialPan11(int val) { changeValue(10, kPanDial, val); }
  void valueChangedDialPan12(int val) { changeValue(11, kPanDial, val); }
  void valueChangedDialPan13(int val) { changeValue(12, kPanDial, val); }
  void valueChangedDialPan14(int val) { changeValue(13, kPanDial, val); }
  void valueChangedDialPan15(int val) { changeValue(14, kPanDial, val); }
  void valueChangedDialPan16(int val) { changeValue(15, kPanDial, val); }
  // The number is copied to the spin box unscaled, so both controls need the same range in the
  // form; setValue clamps to the receiver's range.
  void valueChangedSliderVolume1(int val) { changeValue(0, kVolumeSlider, val); }
  void valueChangedSliderVolume2(int val) { changeValue(1, kVolumeSlider, val); }
  void valueChangedSliderVolume3(int val) { changeValue(2, kVolumeSlider, val); }
  void valueChangedSliderVolume4(int val) { changeValue(3, kVolumeSlider, val); }
  void valueChangedSliderVolume5(int val) { changeValue(4, kVolumeSlider, val); }
  void valueChangedSliderVolume6(int val) { changeValue(5, kVolumeSlider, val); }
  void valueChangedSliderVolume7(int val) { changeValue(6, kVolumeSlider, val); }
  void valueChangedSliderVolume8(int val) { changeValue(7, kVolumeSlider, val); }
  void valueChangedSliderVolume9(int val) { changeValue(8, kVolumeSlider, val); }
  void valueChangedSliderVolume10(int val) { changeValue(9, kVolumeSlider, val); }
  void valueChangedSliderVolume11(int val) { changeValue(10, kVolumeSlider, val); }
  void valueChangedSliderVolume12(int val) { changeValue(11, kVolumeSlider, val); }
  void valueChangedSliderVolume13(int val) { changeValue(12, kVolumeSlider, val); }
  void valueChangedSliderVolume14(int val) { changeValue(13, kVolumeSlider, val); }
  void valueChangedSliderVolume15(int val) { changeValue(14, kVolumeSlider, val); }
  void valueChangedSliderVolume16(int val) { changeValue(15, kVolumeSlider, val); }

 private:
  // The control whose change is a value edit, and so the byte and kind it stands for.
  enum ValueControl {
    // The values index the table in changeValue, so both orders must agree. Volume and pan have
    // two entries each because two controls edit them.
    kVolumeSpin,
    kVolumeSlider,
    kPanSpin,
    kPanDial,
    kRevSendSpin,
    kChoSendSpin,
    kVarSendSpin
  };

  // Stores one byte of channel ch, counted from 0, marks the mixer as edited, announces the change
  // and refreshes the rows. The value is narrowed to u8 and char, so it should stay within 0 to
  // 127; 255 would read back as unset.
  void changeValue(int ch, ValueControl control, int value);
  // Changes only the channel's flag. No refill follows, because the button that was clicked is the
  // only control showing it.
  void toggleMute(int ch, bool on);
  // Other channels keep their edits; all rows are redrawn afterwards all the same.
  void resetChannel(int ch);
  // The marks must be read before the reset and the record after it: the first decide what is
  // announced, the second supplies the values. Emits at most six signals, the voice counting as
  // one.
  void announceRestored(int ch, const std::array<bool, 6>& marks, const mixerCh& record);
  // Writes the mixer into the controls with the filling flag set.
  void refillControls();
  // Depends on the style's assignments, so it has to run again when they change; the constructor
  // and updateTblVw call it.
  void updateMelodyLabels();

  // Owned by the dialog: created in the constructor over the form's tableView and deleted in the
  // destructor.
  tblViewCtrl_MixerInfo* table_ = nullptr;
  mixerEditorForSmf* mixer_;
  CFabricateSec* style_;
  CInfoSmf* song_;
  // Starts true so that the first fill is not taken for user edits; the constructor clears it as
  // its last step.
  bool filling_ = true;
  // These arrays are indexed by channel from 0 and filled once in the constructor; the widgets
  // themselves belong to the form.
  std::array<QPushButton*, kChannels> muteButtons_{};
  std::array<QPushButton*, kChannels> resetButtons_{};
  // Doubles as the lookup from a clicked label to its channel, so its order must stay the channel
  // order.
  std::array<WClickedLabel*, kChannels> voiceLabels_{};
  std::array<QSpinBox*, kChannels> choSendBoxes_{};
  std::array<QSpinBox*, kChannels> revSendBoxes_{};
  std::array<QSpinBox*, kChannels> varSendBoxes_{};
  std::array<QSpinBox*, kChannels> panBoxes_{};
  // The box carries the red and yellow marks for volume; the slider shows the same number without
  // them.
  std::array<QSpinBox*, kChannels> volumeBoxes_{};
  std::array<QDial*, kChannels> panDials_{};
  std::array<QSlider*, kChannels> volumeSliders_{};
  std::array<QLabel*, kChannels> melodyLabels_{};
};
