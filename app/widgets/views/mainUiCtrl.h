#pragma once

// Controller of the widget main form: builds the timeline and the three tables over the facade,
// relays their signals to the main window, and refreshes them when asked. It caches nothing
// but the two text-row kinds; everything shown is read from the facade at call time.

#include <QObject>
#include <QStandardItemModel>

#include "app/widgets/views/mainUiWidgets.h"
#include "app/widgets/views/scroolAreaMngr.h"
#include "app/widgets/views/tblViewCtrl_Sec.h"
#include "app/widgets/views/tblViewCtrl_SecCandi.h"
#include "app/widgets/views/tblViewCtrl_Trk.h"

class TavirelCore;

class mainUiCtrl : public QObject {
  Q_OBJECT

 public:
  mainUiCtrl(const mainUiWidgets& widgets, TavirelCore& core);

  void refreshAll(bool withRuler);
  void refreshTables();
  void refreshTrackTable();
  void refreshSectionTable();
  void refreshCandidateTable();
  void refreshTimeline();
  void setSongRange();
  void updateMeterDisplay();
  // A number outside the sections highlights none.
  void selectSection(int section);
  void setSelectedSection(const std::string& name);
  void setLocation(u64 tick);
  u64 getLocation() const;
  void updateSectionArea(u64 start, u64 end);
  void getArea(u64& start, u64& end) const;
  void setChordDisplayMode(int mode);
  void setLabelDisplayMode(int mode);
  void setAreaSnap(bool start, bool end);
  // The system settings hand the end flag first; the snapping is the same as setAreaSnap's.
  void changeArea(int endSnap, int startSnap);

  static void setModelItem(QStandardItemModel* model, int row, int column, const QString& text,
                           Qt::ItemFlags flags, int role);
  static void setModelHeader(QStandardItemModel* model, int column, const QString& text);

 signals:
  void signalDoubleClicked_TblSec(int row, int column);
  void signalDoubleClicked_TblTrk(int row, int column);
  void signalItemChanged_TblTrk(int row, int column, bool checked);
  void signalsButtonClicked_SecCandi(u64 timeS, u64 timeE, int proc, int row);
  void signalsChangeIndicate_SecCandi(int row, int column, bool play);
  void signalsUpdateSection(int section, unsigned long start, unsigned long end);
  void signalsClearSection(int section);
  void signalsSwapSection(int section1, int section2);
  void signalsChangePartAssign(int section, int track, int part);
  void signalsSwapPartAssign(int section, int track1, int track2);
  void signalsChangeArea(int start, int end);
  void signalUpdateMessage(QString text);
  void signalCommitData(int value);

 public slots:
  void onDoubleClicked_TblSec(int row, int column);
  void onDoubleClicked_TblTrk(int row, int column);
  void onItemChanged_TblTrk(int row, int column, bool checked);
  void onButtonClicked_SecCandi(u64 timeS, u64 timeE, int proc, int row);
  void onChangeIndicate_SecCandi(int row, int column, bool play);

 private:
  tTS commonMeter() const;
  void applyTextRowTypes();

  scroolAreaMngr timeline;
  mainUiWidgets widgets;
  TavirelCore* core;
  tblViewCtrl_Trk trackTable;
  tblViewCtrl_Sec sectionTable;
  tblViewCtrl_SecCandi candidateTable;
  u8 chordDisplayMode = 5;
  u8 labelDisplayMode = 0;
};
