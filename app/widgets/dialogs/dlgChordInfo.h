#pragma once

// Lists the chords of one section and lets the user re-time, change, remove or add a chord by
// typed measure/beat/tick and chord-name texts. It edits the caller's list in place; the caller
// hands it a copy and takes the copy over only after OK.

#include <QDialog>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

#include "app/widgets/views/tblViewCtrl_ChordInfo.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/project/tMasterInfo.h"
#include "ui_dlgChordInfo.h"

class dlgChordInfo : public QDialog, public Ui::dlgChordInfo {
  Q_OBJECT

 public:
  enum Mode : u8 { kNone = 0, kChangeTime = 1, kChangeChord = 2, kRemove = 3, kAdd = 4 };

  // Failure steps of parseChord.
  struct ChordStep {
    enum : unsigned { kRootLetter = 1, kTypeSuffix = 2 };
  };
  // Failure steps of parseTime; a failed measure conversion nests its own code.
  struct TimeStep {
    enum : unsigned {
      kTooFewParts = 1,
      kNotANumber = 2,
      kBelowOne = 3,
      kMeasureConversion = 4,
      kBeforeSection = 5,
    };
  };

  dlgChordInfo(std::vector<tChord>* chords, const tMasterInfo* master, u64 sectionStart,
               QWidget* parent = nullptr);
  ~dlgChordInfo() override;

  // Chord-name text such as "F#m7/C#" into root, type and bass root; the bass type is never
  // set. Whatever follows the chord is ignored.
  static Result parseChord(std::string_view text, u8& root, u8& type, u8& bassRoot, u8& bassType);
  // "measure/beat/tick" into an absolute tick at or after the section start; parts after the
  // third are ignored.
  static Result parseTime(const QString& text, const tMasterInfo& master, u64 sectionStart,
                          u64& tick);

  Mode mode() const { return mode_; }
  int selectedRow() const { return selectedRow_; }

 public slots:
  void accept() override;
  void reject() override;
  void releasedBtnDo();
  void onDoubleClicked(int row, int column);

 private:
  void setMode(Mode mode);
  bool validRow() const;
  void resetMode();
  void showIllegalFormat();
  void sortByTime();
  void changeTime();
  void changeChord();
  void removeChord();
  void addChord();

  std::unique_ptr<tblViewCtrl_ChordInfo> table_;
  std::vector<tChord>* chords_;
  const tMasterInfo* master_;
  u64 sectionStart_;
  Mode mode_ = kNone;
  int selectedRow_ = -1;
  tChord current_{.time = 0, .root = kChordRootC};
};
