#pragma once

// A diagnostic window over the analysed chroma data: the matrix as a colour map with its row
// means and two profiles, and lanes of bar lines, chords, marked chords and sections along the
// whole song. The user zooms both axes, tunes the map's thresholds, drags a selection that snaps
// to the items of the lane under the pointer, sets or clears a style section from it and asks
// the play receiver to play it. The song and analysis records are borrowed; only the analysis'
// sections are written.

#include <QDialog>

#include <array>
#include <vector>

#include "app/widgets/views/wavMetaItem.h"
#include "ui_wavViewer.h"

class CAnadInfo;
class CInfoSmf;
class CSecInfo;
class wavPainter;

class wavViewer : public QDialog, public Ui::wavViewer {
  Q_OBJECT

 public:
  // The surfaces in list order: the chroma views, then per lane its items and its name, then
  // the selection band.
  enum Painter {
    kMatrix = 0,
    kRowMeans = 1,
    kProfile2 = 2,
    kProfile1 = 3,
    kBarLineLane = 4,
    kChordLane = 6,
    kChordProgLane = 8,
    kSectionLane = 10,
    kSelection = 12,
    kPainterCount = 13
  };
  static constexpr int kThresholds = 8;
  // Scroll-bar units per view width or height.
  static constexpr int kScrollUnitsPerView = 50;

  // playReceiver, when given, must offer the slot onPlay(bool, int, int); its signal
  // signalStop(bool), when it has one, unchecks the play button.
  wavViewer(CInfoSmf* song, CAnadInfo* analysis, int horZoom, double horOffset, int y1Zoom,
            double y1Offset, QObject* playReceiver, QWidget* parent = nullptr);
  ~wavViewer() override;

  int horZoom() const { return mHorZoom; }
  double horOffset() const { return mHorOffset; }
  int y1Zoom() const { return mY1Zoom; }
  double y1Offset() const { return mY1Offset; }
  // k from 1 to 8.
  double threshold(int k) const { return mThresh[static_cast<size_t>(k - 1)]; }
  int selectionStart() const { return mSelStart; }
  int selectionEnd() const { return mSelEnd; }
  const QString& infoText() const { return mInfoText; }
  wavPainter* painter(int index) const { return mPainters[static_cast<size_t>(index)]; }
  // The selection the pointer at p (dialog coordinates) would set.
  int snapToTick(QPoint p) const;

  virtual int findPainterAt(QPoint p) const;
  virtual void setView(int horZoom, int y1Zoom, double horOffset, double y1Offset);
  virtual void setPaintersRefresh(bool on);
  virtual void showSelectionInfo();
  // no: a section number 0-19. The section of that name takes the selection as its area; one
  // is appended when none has the name. Returns 0.
  virtual long updateSection(int no);
  // Removes the first section named by the number. Returns 0.
  virtual long clearSection(int no);

 signals:
  void signalToggledBtnPlay(bool playStop, int timeS, int timeE);
  // Declared for receivers; the viewer itself keeps no undo history and emits none of these.
  void signalUndo();
  void signalRedo();
  void signalUpdateSec(CSecInfo& sec);
  void signalClearSec(CSecInfo& sec);

 public slots:
  void accept() override;
  void reject() override;
  void onSelectAll();
  virtual void onUndo();
  virtual void onRedo();
  void releasedBtnHorViewPrev();
  void releasedBtnHorViewNext();
  void releasedBtnHorZoomIn();
  void releasedBtnHorZoomOut();
  void releasedBtnY1ViewUp();
  void releasedBtnY1ViewDown();
  void releasedBtnY1ZoomIn();
  void releasedBtnY1ZoomOut();
  void valueChangeScrollBarX(int val);
  void valueChangeScrollBarY1(int val);
  void valueChangedSpnThresh1(double val) { changeThreshold(1, val); }
  void valueChangedSpnThresh2(double val) { changeThreshold(2, val); }
  void valueChangedSpnThresh3(double val) { changeThreshold(3, val); }
  void valueChangedSpnThresh4(double val) { changeThreshold(4, val); }
  void valueChangedSpnThresh5(double val) { changeThreshold(5, val); }
  void valueChangedSpnThresh6(double val) { changeThreshold(6, val); }
  void valueChangedSpnThresh7(double val) { changeThreshold(7, val); }
  void valueChangedSpnThresh8(double val) { changeThreshold(8, val); }
  void onUpdateSection();
  void onClearSection();
  void onUpdateContents();
  void toggledBtnPlay(bool playStop);
  void onStop();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void createPainters();
  void changeThreshold(int k, double value);
  // Runs the section dialog; the chosen section number, or -1 when cancelled or none chosen.
  int askSectionNumber() const;
  void layoutControls();
  void updatePointerCursor(QPoint p);
  bool receiverCanStop() const;
  std::vector<wavMetaItem> sectionItems() const;

  std::vector<wavPainter*> mPainters;
  QObject* mPlayReceiver;
  CInfoSmf* mSong;
  CAnadInfo* mAnalysis;
  int mHorZoom = 1;
  double mHorOffset = 0;
  int mY1Zoom = 1;
  double mY1Offset = 0;
  bool mBusy = false;
  Qt::KeyboardModifiers mModifiers;
  int mSelStart = 0;
  int mSelEnd = 0;
  QPoint mPressPos{-1, 0};
  bool mRefreshAll = true;
  QRect mLastRect{QPoint(-1, -1), QPoint(-3, -3)};
  std::array<double, 4> mLastView{};
  std::vector<QAction*> mContextActions;
  QString mInfoText;
  std::array<double, kThresholds> mThresh{};
  bool mCursorOverridden = false;
};
