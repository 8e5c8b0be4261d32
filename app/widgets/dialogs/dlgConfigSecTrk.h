#pragma once

// Settings of one style section and one song track at a time: attribute, style part, split,
// chord tables and note conversions of the zones, limits, adjustments and quantise of the
// track; area, key signature, chord list and part panel of the section. Every control writes
// into the opener's working copies at once; the opener commits them after OK and drops them
// after Cancel, so the dialog keeps no undo of its own.

#include <QDialog>

#include <vector>

#include "app/playback/CMidiAccessor.h"
#include "app/widgets/views/ChordPalette.h"
#include "core/convert/TavirelCore.h"
#include "core/project/CSecInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tMasterInfo.h"
#include "ui_dlgConfigSecTrk.h"

class dlgConfigSecTrk : public QDialog, public Ui::dlgConfigSecTrk {
  Q_OBJECT

 public:
  static constexpr int kSections = 20;
  static constexpr int kTracks = 16;
  static constexpr u8 kNoPart = 16;

  // Bytes of the system settings the dialog reads; only kSysKeySigAffect is written.
  static constexpr size_t kSysVariableMeter = 7;
  static constexpr size_t kSysKeySigAffect = 11;
  static constexpr size_t kSysIntroTest = 13;
  static constexpr size_t kSysFreeConvSelection = 14;
  static constexpr size_t kSysDefaultConvMode = 26;

  // sections: the opener's working copies of all twenty sections of sixteen tracks each;
  // section receives the user's section choice. sequenceMode is the main window's (0-2).
  dlgConfigSecTrk(TavirelCore& core, const tMasterInfo& master, tConfigSys& sys, int& section,
                  const u8& track, std::vector<CSecInfo>& sections, CMidiAccessor* accessor,
                  const u8* sequenceMode, const u8& chordRoot, const u8& chordType,
                  QWidget* parent = nullptr);
  ~dlgConfigSecTrk() override;

  // Rejected at once, touching nothing, when the records are not twenty sections of sixteen
  // tracks or the section or track lies outside them.
  int exec() override;

  ChordPalette& palette() { return palette_; }
  int currentTrack() const { return track_; }

 signals:
  // The twenty working records, copied; the pointer lives only during the emission.
  void signalPrepareAudition(const std::vector<CSecInfo>* sections);
  void signalStopAudition();
  void signalsChordRoot(int root);
  void signalsChordType(int type);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedCmbSec(int idx);
  void currentIndexChangedCmbTrk(int idx);
  void currentIndexChangedCmbAtri(int idx);
  void currentIndexChangedCmbSplit(int idx);
  void currentIndexChangedCmbPart(int idx);
  void currentIndexChangedCmbCtabMain(int idx);
  void checkedRadioVasta(bool b);
  void currentIndexChangedCmbConvMain(int item);
  void currentIndexChangedCmbConvLo(int item);
  void valueChangedSpinAdjustMain(int val);
  void valueChangedSpinAdjustLo(int val);
  void currentIndexChangedCmbHiKeyMain(int idx);
  void currentIndexChangedCmbHiKeyLo(int idx);
  void currentIndexChangedCmbLoLimMain(int idx);
  void currentIndexChangedCmbLoLimLo(int idx);
  void currentIndexChangedCmbHiLimMain(int idx);
  void currentIndexChangedCmbHiLimLo(int idx);
  void checkedChkQnt(bool b);
  void currentIndexChangedCmbQntLen(int idx);
  void currentIndexChangedCmbQntSlitRatio(int idx);
  void currentIndexChangedCmbQntOffsetRatio(int idx);
  void clickedChkKeySigSmf(bool b);
  void clickedChkKeySigEst(bool b);
  void clickedChkKeySigMan(bool b);
  void currentIndexChangedCmbKeySigSmf(int idx);
  void currentIndexChangedCmbKeySigEst(int idx);
  void currentIndexChangedCmbKeySigMan(int idx);
  void currentIndexChangedCmbKeySigSec(int idx);
  void clickedChkKeySigAffect(bool b);
  void currentIndexChangedCmbPartADrum(int idx);
  void currentIndexChangedCmbPartMDrum(int idx);
  void currentIndexChangedCmbPartBass(int idx);
  void currentIndexChangedCmbPartC1(int idx);
  void currentIndexChangedCmbPartC2(int idx);
  void currentIndexChangedCmbPartPad(int idx);
  void currentIndexChangedCmbPartP1(int idx);
  void currentIndexChangedCmbPartP2(int idx);
  void releasedBtnChordInfo();
  void releasedBtnSftPreStart();
  void releasedBtnSftNextStart();
  void releasedBtnSftPreEnd();
  void releasedBtnSftNextEnd();
  void editingFinishedEditMeter();
  void toggledBtnPlay(bool b);
  void toggledBtnShowAll(bool b);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool recordsUsable() const;
  CSecInfo& sec() { return sections_[static_cast<size_t>(section_)]; }
  tAsgnInfo& asgn() { return sec().trkInfo[track_].asgn; }
  QComboBox* panelBox(u8 part) const;

  void fillBoxes();
  void updateControls();
  void makeConvMainList();
  void makeConvLoList();
  void refitByKeySig();
  void assignPartToTrack(int track, u8 part);
  void assignPartFromPanel(u8 part, int idx);
  void updatePartPanel();
  void updateArea();
  void showKeySigMode();
  void selectKeySigMode(u8 mode, bool checked);
  void storeKey(u8& field, int idx);
  u64 barTicks() const;
  void moveArea(u64& edge, bool later);
  std::vector<CSecInfo> makeAuditionSections() const;

  TavirelCore& core_;
  const tMasterInfo& master_;
  std::vector<CSecInfo>& sections_;
  int& section_;
  u8 track_;
  tConfigSys& sys_;
  CMidiAccessor* accessor_;
  const u8* sequenceMode_;
  ChordPalette palette_;
  const u8& chordRoot_;
  const u8& chordType_;
  bool loading_ = true;
  bool usable_;
};
