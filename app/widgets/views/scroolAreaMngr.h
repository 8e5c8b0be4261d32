#pragma once

// Fills the scroll box with the five timeline rows and is the only one that talks to them:
// zoom, song length, play position with automatic scrolling, the selected area and section,
// snap flags and text-row kinds go down; the rows' commands, area changes and log texts go up
// to the main window.

#include <QComboBox>
#include <QObject>
#include <QString>

#include <string>

#include "app/widgets/views/WSyncScrollBox.h"
#include "core/model/types.h"

class TavirelCore;
class SmfView;
class SectionAssignView;
class RulerView;
class TrackView;
class LabelTextView;

class scroolAreaMngr : public QObject {
  Q_OBJECT

 public:
  enum Row { kSectionRow, kRulerRow, kTrackRow, kChordRow, kLabelRow, kRowCount };
  static constexpr int kLaneHeight = 30;

  scroolAreaMngr(WSyncScrollBox* box, TavirelCore* core, QComboBox* sectionSelector);

  void setupViews();
  void connectSignals();
  void setLocation(u64 tick);
  u64 getLocation() const;
  void setArea(u64 start, u64 end);
  void getArea(u64& start, u64& end) const;
  void reloadSections();
  void setCellSize(int row, int height);
  // ticksPerBeat of at least 1.
  void setSongLength(u64 lastTick, u64 ticksPerBeat);
  void setTextRowTypes(int chordType, int labelType);
  void setSelectedSection(const std::string& name);
  void setAreaSnap(bool start, bool end);

  SectionAssignView* getSectionAssignView() const;
  RulerView* getRulerView() const;
  TrackView* getTrackView() const;
  LabelTextView* getChordRowView() const;
  LabelTextView* getLabelRowView() const;

 signals:
  void signalsUpdateSection(int section, unsigned long start, unsigned long end);
  void signalsClearSection(int section);
  void signalsSwapSection(int section1, int section2);
  void signalsChangePartAssign(int section, int track, int part);
  void signalsSwapPartAssign(int section, int track1, int track2);
  void signalsChangeArea(int start, int end);
  void signalUpdateMessage(QString text);

 public slots:
  void updateSection(int sec, unsigned long timeS, unsigned long timeE);
  void clearSection(int sec);
  void swapSection(int sec1, int sec2);
  void changePartAssign(int sec, int trk, int part);
  void swapPartAssign(int sec, int trk1, int trk2);
  void onChangeArea(int timeS, int timeE);
  void updateMessage(QString str);
  void syncScrollBoxHorizontalMagnificationChanged(int column, int magnification);

 private:
  // The view of the cell when it is of that class; null otherwise.
  template <typename View>
  View* viewAt(int row, int column = 0) const;
  // Connects a row's commands, area changes and log texts to the relays.
  void relay(SectionAssignView* row);

  WSyncScrollBox* box_;
  TavirelCore* core_;
  QComboBox* sectionSelector_;
};
