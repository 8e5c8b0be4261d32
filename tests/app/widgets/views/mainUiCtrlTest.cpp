#include "app/widgets/views/mainUiCtrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/widgets/views/TrackView.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// The widgets the main window's form would hand over, under one parent.
class MainUiCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    ASSERT_TRUE(timelinetest::openTimelineSong(
        core, "mainui.mid", {.numerator = 3, .exponent = 2, .markers = {}, .chords = {}}))
        << core.getStrErr();
    form = std::make_unique<QWidget>();
    form->resize(1000, 600);
    widgets = {.syncScrollBox = new WSyncScrollBox(form.get()),
               .cmbSec = new QComboBox(form.get()),
               .tblVwSmfInfo = new QTableView(form.get()),
               .tblVwSmfInfoSec = new QTableView(form.get()),
               .tblVwSecCandi = new QTableView(form.get()),
               .mEditDiv = new QLineEdit(form.get()),
               .mEditMeter = new WClickedLabel(form.get()),
               .mEditTempo = new WClickedLabel(form.get()),
               .radiorRsetTempo = new QRadioButton(form.get())};
    widgets.syncScrollBox->resize(800, 300);
    controller = std::make_unique<mainUiCtrl>(widgets, core);
  }

  // A drag over the track row from x to x; the area it leaves.
  std::pair<u64, u64> dragArea(int from, int to) {
    TrackView* row = widgets.syncScrollBox->findChild<TrackView*>();
    EXPECT_NE(row, nullptr);
    row->resize(1000, 30);
    auto send = [row](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPointF at(x, 10);
      QMouseEvent event(type, at, row->mapToGlobal(at), button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    u64 start = 0, end = 0;
    controller->getArea(start, end);
    return {start, end};
  }

  TavirelCore core;
  std::unique_ptr<QWidget> form;
  mainUiWidgets widgets;
  std::unique_ptr<mainUiCtrl> controller;
};

TEST_F(MainUiCtrlTest, RefreshShowsDivisionMeterAndTempos) {
  controller->refreshAll(true);
  EXPECT_EQ(widgets.mEditDiv->text(), QString::number(timelinetest::kDivision));
  EXPECT_EQ(widgets.mEditMeter->text(), "3 / 4");
  EXPECT_EQ(widgets.mEditTempo->text(), QString::number(core.getEditedTempo()));
  EXPECT_EQ(widgets.radiorRsetTempo->text(), QString("MainA=%1").arg(core.getTempoMainA()));
  QScrollArea* trackCell = widgets.syncScrollBox->getScrollArea(scroolAreaMngr::kTrackRow, 0);
  ASSERT_NE(trackCell, nullptr);
  EXPECT_EQ(trackCell->widget()->minimumHeight(),
            static_cast<int>(core.getSmfWrk().getTrkList().size()) * 30);
  EXPECT_GE(widgets.tblVwSmfInfo->model()->rowCount(), 16);
}

TEST_F(MainUiCtrlTest, MeterTextFollowsTheStyleMeter) {
  ASSERT_EQ(core.setStyleTS({.time = 0, .numerator = 6, .denominator = 8}), kOk);
  controller->updateMeterDisplay();
  EXPECT_EQ(widgets.mEditMeter->text(), "6 / 8");
}

TEST_F(MainUiCtrlTest, TableSignalsAreRelayedAndRefreshEmitsNone) {
  std::vector<std::tuple<int, int, bool>> ticks;
  QObject::connect(controller.get(), &mainUiCtrl::signalItemChanged_TblTrk,
                   [&](int row, int column, bool on) { ticks.emplace_back(row, column, on); });
  controller->refreshAll(true);
  auto* model = static_cast<QStandardItemModel*>(widgets.tblVwSmfInfo->model());
  const bool wasOn = model->item(0, 0)->checkState() == Qt::Checked;
  model->item(0, 0)->setCheckState(wasOn ? Qt::Unchecked : Qt::Checked);
  controller->refreshAll(false);
  EXPECT_EQ(ticks, (std::vector<std::tuple<int, int, bool>>{{0, 0, !wasOn}}));
}

TEST_F(MainUiCtrlTest, TrackAndSectionTablesScrollTogether) {
  QScrollBar* trackBar = widgets.tblVwSmfInfo->verticalScrollBar();
  QScrollBar* sectionBar = widgets.tblVwSmfInfoSec->verticalScrollBar();
  trackBar->setRange(0, 100);
  sectionBar->setRange(0, 100);
  trackBar->setValue(40);
  EXPECT_EQ(sectionBar->value(), 40);
  sectionBar->setValue(7);
  EXPECT_EQ(trackBar->value(), 7);
}

TEST_F(MainUiCtrlTest, ChangeAreaTakesTheEndFlagFirst) {
  controller->refreshAll(true);
  struct Drag {
    int from;
    int to;
    bool snapsDiffer;  // a click snaps down for a start, up for an end
  };
  for (const Drag& drag : {Drag{123, 377, false}, Drag{530, 211, false}, Drag{300, 301, true}}) {
    SCOPED_TRACE(drag.from);
    const int from = drag.from;
    const int to = drag.to;
    controller->setAreaSnap(false, true);
    const auto endSnapped = dragArea(from, to);
    controller->changeArea(1, 0);
    EXPECT_EQ(dragArea(from, to), endSnapped);
    controller->setAreaSnap(true, false);
    const auto startSnapped = dragArea(from, to);
    controller->changeArea(0, 1);
    EXPECT_EQ(dragArea(from, to), startSnapped);
    EXPECT_EQ(startSnapped != endSnapped, drag.snapsDiffer);
  }
}

TEST_F(MainUiCtrlTest, SectionOutsideTheListSelectsNoName) {
  controller->selectSection(20);
  EXPECT_EQ(widgets.mEditMeter->text(), "3 / 4");
}

}  // namespace
