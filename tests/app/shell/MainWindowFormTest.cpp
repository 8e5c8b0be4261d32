/*
 * Checks the main window as the user first meets it: the starting state of its widgets, the menus,
 * the recent files, the section and channel buttons and the shortcut keys. A case first prepares
 * what the window picks up while it starts, such as the configuration bytes, the stored settings
 * or a song, and then calls start(). Songs come in two ways, straight into the global gTavirelCore
 * with openSong() or through the window with openThreeFourSong(). Parameterised fixtures repeat
 * one case over several values, ShortcutKeysTest adds an active window that takes key presses, and
 * the last checks read pixel colours from a grabbed image.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRadioButton>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/coreInterface.h"
#include "app/widgets/views/SectionAssignView.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/model/nameTables.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtTestHarness.h"
#include "ui_mainwindow.h"

namespace {

// The form of the window as the program builds it, with a small song when a case opens one.
class MainWindowFormTest : public MainWindowHarness {
 protected:
  // The user ID is stored after the harness is set up and before a case calls start(), so the
  // window starts with an ID already in the settings.
  void SetUp() override {
    MainWindowHarness::SetUp();
    CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  }

  Ui::MainWindow& ui() { return window_->ui(); }
  // Loads the song into the core without the window's help. Called before start(), it gives a
  // window that starts over a loaded song. It returns void because ASSERT_TRUE needs that, and a
  // failure prints the core's own error text.
  void openSong() {
    ASSERT_TRUE(timelinetest::openTimelineSong(gTavirelCore, "form.mid", {}))
        << gTavirelCore.getStrErr();
  }
  int eventsNamed(const QString& name) const { return static_cast<int>(eventNames().count(name)); }
};

// Opens, through the window, a song of eight bars of 3/4 with notes on channel 1.
int openThreeFourSong(MainWindow& window) {
  smfbytes::Track track;
  // The denominator is given as a power of two, as MIDI stores it: 3 over 2^2 is 3/4.
  track.timeSignature(0, 3, 2);
  // Eight bars of three beats make 24 notes at 480 ticks a beat. Each lasts half a beat: the last
  // starts at 23 * 480 = 11040 and stops at 11280, before the track ends at 11520.
  for (u64 beat = 0; beat < 24; ++beat) track.note(beat * 480, beat * 480 + 240, 62, 0);
  track.endTick = 24 * 480;
  const std::string path = smfbytes::writeTemp("formopen.mid", smfbytes::build(0, 480, {track}));
  // Hands back the window's own result; the callers expect 1 for this single file.
  return window.openFilesWithConfirmation(0, {QUrl::fromLocalFile(QString::fromStdString(path))});
}

// Collects the entries in order, so that one comparison covers their number, order and text.
QStringList comboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
  return items;
}

// Brings a core name table into the same form as comboItems, so the two can be compared directly.
QStringList tableNames(std::span<const std::string> table) {
  QStringList names;
  for (const std::string& name : table) names.append(QString::fromStdString(name));
  return names;
}

// Entry texts of a menu as the user sees them, "|" for a separator.
QStringList menuEntries(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
  }
  return entries;
}

TEST_F(MainWindowFormTest, TheWidgetEditorStartsFilledAndHiddenBehindTheScene) {
  start();
  const std::vector<QWidget*>& editor = window_->widgetEditorWidgets();
  ASSERT_FALSE(editor.empty());
  // Only the two ends of the list are pinned, so widgets can be added between them without
  // touching this case.
  EXPECT_EQ(editor.front(), ui().label1File1);
  EXPECT_EQ(editor.back(), ui().labelModelName);
  // isHidden() tells whether the widget itself was hidden. isVisible() would be false for any
  // child of a window that is not shown yet, and so would prove nothing here.
  for (QWidget* widget : editor)
    EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
  EXPECT_FALSE(window_->quickWidget()->isHidden());
  // A root object exists only once the QML has loaded.
  EXPECT_NE(window_->quickWidget()->rootObject(), nullptr);

  EXPECT_EQ(comboItems(ui().cmbSec), tableNames(sectionName));
  // Pins one position as well, because comparing with the table alone would not notice a reordered
  // table.
  EXPECT_EQ(ui().cmbSec->itemText(19), "Fill In DC");
  EXPECT_EQ(ui().cmbChordDisp->currentIndex(), 5);
  EXPECT_EQ(ui().cmbLabelDisp->currentIndex(), 0);
  EXPECT_EQ(ui().cmbChordDisp->itemText(5), "chord_section");
  EXPECT_EQ(comboItems(ui().cmbSecKeySig), tableNames(keyName));
  EXPECT_EQ(comboItems(ui().cmbSeqMode),
            (QStringList{"Internal(Loop)", "Internal(Auto)", "External"}));
  EXPECT_EQ(comboItems(ui().cmbOrientedMode), (QStringList{"SMF originated", "Sty originated"}));
  // Compared with the core's mode and not with a fixed index, since the box has to mirror the
  // core.
  EXPECT_EQ(ui().cmbOrientedMode->currentIndex(), gTavirelCore.getOriginMode());
  EXPECT_NE(window_->widgetController(), nullptr);
}

// The menu bar must not eat the bottom of the page (its export row was cut off).
TEST_F(MainWindowFormTest, TheSceneKeepsTheWholePageBelowTheMenuBar) {
  start();
  window_->show();
  // The final size is known only after the window has been laid out and exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  EXPECT_EQ(window_->quickWidget()->size(), QSize(640, 640));
}

TEST_F(MainWindowFormTest, SectionButtonsAreExclusiveWithMainAChecked) {
  start();
  QButtonGroup& group = window_->sectionButtonGroup();
  EXPECT_TRUE(group.exclusive());
  EXPECT_EQ(group.buttons().size(), 16);
  EXPECT_EQ(group.checkedButton(), ui().btnSecPlayMA);
  EXPECT_TRUE(ui().btnSecPlayDummy->isHidden());
  EXPECT_FALSE(ui().btnSecPlay->isChecked());
  // click() goes through the button's normal click handling, so the exclusive group has to uncheck
  // Main A by itself.
  ui().btnSecPlayFBA->click();
  EXPECT_EQ(group.checkedButton(), ui().btnSecPlayFBA);
  EXPECT_FALSE(ui().btnSecPlayMA->isChecked());
}

TEST_F(MainWindowFormTest, ChannelAndPartButtonsStartOnAndFollowTheSwitches) {
  start();
  QList<QRadioButton*> channels;
  // The names are padded to two digits: 7 gives "rdoMute07" and 16 gives "rdoMute16". List index 0
  // is therefore channel 1.
  for (int i = 1; i <= 16; ++i) {
    channels.append(
        window_->findChild<QRadioButton*>(QString("rdoMute%1").arg(i, 2, 10, QChar('0'))));
  }
  // Listed in the order of the style parts, which are numbered from 8: part 8 is index 0, part 9
  // is index 1 and part 15 is index 7.
  const QList<QPushButton*> parts = {ui().btnSecPlayEnableAddDrum, ui().btnSecPlayEnableMainDrum,
                                     ui().btnSecPlayEnableBass,    ui().btnSecPlayEnableC1,
                                     ui().btnSecPlayEnableC2,      ui().btnSecPlayEnablePad,
                                     ui().btnSecPlayEnableP1,      ui().btnSecPlayEnableP2};
  for (QRadioButton* button : channels) {
    // A wrong object name gives nullptr from findChild, so this comes before the button is used.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(button->styleSheet().contains("cyan"));
  }
  for (QPushButton* button : parts) EXPECT_TRUE(button->isChecked());
  // Held by reference, so the checks after the calls below see the changed switches.
  const PlayerSwitches& switches = window_->playerSwitches();
  for (bool on : switches.songChannelEnabled) EXPECT_TRUE(on);
  for (bool on : switches.stylePartEnabled) EXPECT_TRUE(on);

  // Style part 9 is the second button; a song-channel number changes no part.
  window_->setPartEnableButton(9, false, true);
  window_->setPartEnableButton(3, false, true);
  // Only index 1 may be off: 9 - 8 = 1, while the call with 3 lies below the style parts and has
  // no effect.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(parts[i]->isChecked(), i != 1) << i;
  EXPECT_FALSE(switches.stylePartEnabled[1]);
  EXPECT_EQ(parts[1]->styleSheet(), "background-color: lightgray;\tcolor: gray;");
  window_->setChannelEnableButton(2, false, true);
  window_->setChannelEnableButton(16, false, true);
  // Channels count from 0 here, so 2 is the third button. The call with 16 is one past the last
  // channel and must change nothing.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(channels[i]->isChecked(), i != 2) << i;
  EXPECT_FALSE(switches.songChannelEnabled[2]);
}

TEST_F(MainWindowFormTest, TheFileFieldTakesSongsAndProjectsButNoFolder) {
  start();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Makes a real file or folder on disk, because a name alone cannot tell the two apart. The
  // returned pointer lives until the end of the calling statement, long enough for canAccept to
  // use the data.
  auto dropOf = [&folder](const QString& name, bool makeFolder) {
    const QString path = folder.filePath(name);
    if (makeFolder) {
      QDir().mkpath(path);
    } else {
      QFile file(path);
      file.open(QIODevice::WriteOnly);
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
  };
  // The extension is matched whatever its case, and the next line shows that a name made of the
  // extension alone is enough.
  EXPECT_TRUE(ui().file1Info->canAccept(dropOf("X.MID", false).get()));
  EXPECT_TRUE(ui().file1Info->canAccept(dropOf(".tvpl", false).get()));
  EXPECT_FALSE(ui().file1Info->canAccept(dropOf("notes.txt", false).get()));
  // A folder whose name looks like a song is still a folder.
  EXPECT_FALSE(ui().file1Info->canAccept(dropOf("album.mid", true).get()));
  EXPECT_TRUE(ui().file1Info->acceptDrops());
}

// One configuration for ConfigBytesTest: the values of two bytes, where zero means off and any
// other value means on.
struct ConfigCase {
  const char* name;
  u8 variableMeter;  // byte 7
  u8 autoScroll;     // byte 8
};

class ConfigBytesTest : public MainWindowFormTest,
                        public testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigBytesTest, MeterAndScrollButtonsFollowTheConfiguration) {
  // The bytes are set before start(), since the buttons take their state from them as the window
  // starts.
  gTavirelCore.getConfig().sys[7] = GetParam().variableMeter;
  gTavirelCore.getConfig().sys[8] = GetParam().autoScroll;
  start();
  EXPECT_EQ(ui().chkVariableMeter->isChecked(), GetParam().variableMeter != 0);
  EXPECT_EQ(ui().btnAutoScroll->isChecked(), GetParam().autoScroll != 0);
}

// The two cases give the bytes opposite values and then swap them, so each button is seen on and
// off and a mix-up of the two bytes would fail.
INSTANTIATE_TEST_SUITE_P(Bytes, ConfigBytesTest,
                         testing::Values(ConfigCase{"defaults", 0, 1}, ConfigCase{"flipped", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two snap bytes for AreaSnapTest; each case switches on exactly one of them.
struct SnapCase {
  const char* name;
  u8 startSnap;  // byte 9
  u8 endSnap;    // byte 10
};

class AreaSnapTest : public MainWindowFormTest, public testing::WithParamInterface<SnapCase> {
 protected:
  // A click in the widget section row: the area it leaves. A click is where the two kinds of
  // snapping differ (down to a bar line for a start, up for an end).
  std::pair<u64, u64> clickArea() {
    // Searched by type, since the row is a child of the scroll box and is not reached here through
    // a form name.
    auto* row = ui().syncScrollBox->findChild<SectionAssignView*>();
    EXPECT_NE(row, nullptr);
    if (row == nullptr) return {};
    // A fixed width puts x = 300 inside the row without waiting for a layout.
    row->resize(1000, 60);
    // Delivers the event at once, so the row has handled it when the call returns. The held
    // buttons are those after the event: left for the press and the move, none for the release.
    auto send = [row](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPointF at(x, 10);
      QMouseEvent event(type, at, row->mapToGlobal(at), button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(row, &event);
    };
    // One pixel between press and release, from 300 to 301, keeps this a click and not a drag over
    // an area.
    send(QEvent::MouseButtonPress, 300, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 301, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 301, Qt::LeftButton, Qt::NoButton);
    u64 start = 0, end = 0;
    row->getArea(start, end);
    return {start, end};
  }
};

// Measures the area left by the configured snap, then the areas left by each setting made by hand,
// and checks which of the two the configuration matches.
TEST_P(AreaSnapTest, TheSectionRowSnapsAsBytesNineAndTenSay) {
  openSong();
  gTavirelCore.getConfig().sys[9] = GetParam().startSnap;
  gTavirelCore.getConfig().sys[10] = GetParam().endSnap;
  start();
  mainUiCtrl& controller = *window_->widgetController();
  controller.refreshAll(true);
  // Taken before setAreaSnap is called, because that call replaces the setting that came from the
  // bytes.
  const auto configured = clickArea();
  controller.setAreaSnap(true, false);
  const auto startSnapped = clickArea();
  controller.setAreaSnap(false, true);
  const auto endSnapped = clickArea();
  // If both settings gave the same area, the comparison below could not tell them apart.
  ASSERT_NE(startSnapped, endSnapped);
  // With bytes 1 and 0 the configured area must equal the start-snapped one, with 0 and 1 the
  // end-snapped one.
  EXPECT_EQ(configured, GetParam().startSnap != 0 ? startSnapped : endSnapped);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AreaSnapTest,
                         testing::Values(SnapCase{"startSnapsByDefault", 1, 0},
                                         SnapCase{"endSnaps", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFormTest, MenusShowNoDeveloperEntry) {
  start();
  EXPECT_EQ(window_->windowTitle(), "Tavirel");
  EXPECT_EQ(window_->menuBar(), ui().menubar);
  // Asks for the menu by its object name. The list is compared whole, so an extra entry or
  // separator fails it as well.
  EXPECT_EQ(
      menuEntries(ui().menubar->findChild<QMenu*>("menuFile")->menuAction()->menu()),
      (QStringList{"Open SMF", "Save Style File", "Save Style File as 4 Main Data Format",
                   "Save Style File as 2 Main Data Format", "|", "Open Project", "Save Project",
                   "Export Marker Template", "|", "Recent Files", "Exit", "|"}));
  QStringList bar;
  for (const QAction* action : ui().menubar->actions()) bar.append(action->text());
  EXPECT_EQ(bar, (QStringList{"File", "Edit", "Preference", "Help"}));
  EXPECT_EQ(menuEntries(ui().menuEdit),
            (QStringList{"Undo", "Redo", "|", "Open DetailEdit Window", "Import Voice List", "|",
                         "Reset Style Parameter", "|"}));
  EXPECT_EQ(menuEntries(ui().menuVolume),
            (QStringList{"All", "Rhythm1", "Rhythm2", "Bass", "Chord1", "Chord2", "Pad", "Phrase1",
                         "Phrase2"}));
  EXPECT_EQ(menuEntries(ui().menuSetting), (QStringList{"MIDI Device", "Data Format Mode"}));
  EXPECT_EQ(
      menuEntries(ui().menuDataFormat),
      (QStringList{"4 Main Sections (Aurelia, KS series...)", "2 Main Sections (KV series...)"}));
  EXPECT_EQ(menuEntries(ui().menuHelp), (QStringList{"Manual", "Privacy Statement", "About"}));
  // Opening the Edit menu brings its two entries up to date.
  window_->undoStack().push(new QUndoCommand("edit"));
  // Both entries are set to the opposite of the truth. After one push there is a step to undo and
  // none to redo, so the handler has to change both.
  ui().actionUndo->setEnabled(false);
  ui().actionRedo->setEnabled(true);
  emit ui().menuEdit->aboutToShow();
  EXPECT_TRUE(ui().actionUndo->isEnabled());
  EXPECT_FALSE(ui().actionRedo->isEnabled());
  EXPECT_TRUE(ui().actionTraMode->actionGroup()->isExclusive());
  EXPECT_EQ(ui().actionTraMode->actionGroup(), ui().actionTrbMode->actionGroup());

  // Taken out of the menus, the developer actions stay with the window.
  for (QAction* action : {ui().actionOpenXmlProject, ui().actionDebugReloadQML,
                          ui().actionDevelopInfo, ui().actionBulkCompareTraExport}) {
    // The window as parent keeps the actions alive and reachable although no menu lists them.
    EXPECT_EQ(action->parent(), window_.get());
    EXPECT_FALSE(ui().menuFile->actions().contains(action));
    EXPECT_FALSE(ui().menuEdit->actions().contains(action));
  }
}

// Whether a song is loaded before the window starts.
struct DataCase {
  const char* name;
  bool withSong;
};

class DataActionsTest : public MainWindowFormTest, public testing::WithParamInterface<DataCase> {};

TEST_P(DataActionsTest, SavingAndTheDetailEditorNeedASong) {
  // Loaded before start(), so this covers the state the window starts with;
  // AnOpenEnablesSavingAndFillsTheWidgetEditor covers the change made by opening a song later.
  if (GetParam().withSong) openSong();
  start();
  for (QAction* action : {ui().actionSaveXmlZlibProject, ui().actionSave_Style_File,
                          ui().actionSave_Style_File_as_QLFGE, ui().actionSave_Style_File_as_QLF,
                          ui().actionOpen_Detail_Edit_Window}) {
    // An entry the model mode hides is disabled with it.
    EXPECT_EQ(action->isEnabled(), GetParam().withSong && action->isVisible())
        << action->text().toStdString();
  }
  // Opening does not depend on a song, or there would be no way to get the first one.
  EXPECT_TRUE(ui().actionOpenSMF->isEnabled());
  EXPECT_TRUE(ui().actionOpenXmlZlibProject->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Open, DataActionsTest,
                         testing::Values(DataCase{"nothing", false}, DataCase{"aSong", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFormTest, AnOpenEnablesSavingAndFillsTheWidgetEditor) {
  start();
  // Shows that the entry starts disabled, so that what follows is the effect of opening the song.
  ASSERT_FALSE(ui().actionSave_Style_File->isEnabled());
  ASSERT_EQ(openThreeFourSong(*window_), 1);
  for (QAction* action : {ui().actionSaveXmlZlibProject, ui().actionSave_Style_File,
                          ui().actionSave_Style_File_as_QLFGE, ui().actionSave_Style_File_as_QLF,
                          ui().actionOpen_Detail_Edit_Window}) {
    EXPECT_EQ(action->isEnabled(), action->isVisible()) << action->text().toStdString();
  }
  // Four Mains: every entry but the two-Main "Save Style File" shows.
  EXPECT_FALSE(ui().actionSave_Style_File->isVisible());
  EXPECT_TRUE(ui().actionSave_Style_File_as_QLF->isEnabled());
  EXPECT_EQ(ui().mEditDiv->text(), QString::number(gTavirelCore.getInfoSmf().master.division));
  // Comes from the 3/4 time signature that openThreeFourSong writes at tick 0.
  EXPECT_EQ(ui().mEditMeter->text(), "3 / 4");
  EXPECT_EQ(ui().cmbSecKeySig->currentIndex(), gTavirelCore.getSecKeySig(0));
  EXPECT_GE(ui().tblVwSmfInfo->model()->rowCount(), 16);
}

// How many paths are stored and how many of them the menu should show; beyond ten the rest are
// dropped.
struct RecentCase {
  const char* name;
  int stored;
  int shown;
};

class RecentFilesTest : public MainWindowFormTest,
                        public testing::WithParamInterface<RecentCase> {};

TEST_P(RecentFilesTest, TheMenuShowsTenFileNamesAtMost) {
  std::vector<QString> stored;
  for (int i = 0; i < GetParam().stored; ++i) {
    // Both %1 marks take the same number, so 3 gives "/songs/set 3/song3.mid". The folder has a
    // space in its name and must not appear in the menu.
    stored.push_back(QString("/songs/set %1/song%1.mid").arg(i));
  }
  CalventoSettings().setStringArray("recent_filepath_array", stored);
  start();
  // Again: the second build reuses the ten actions.
  window_->updateRecentFilesMenu();
  const QList<QAction*> actions = ui().menuRecent_Files->actions();
  // There are ten actions whatever was stored. With two paths, actions 0 and 1 show and the other
  // eight are hidden.
  ASSERT_EQ(actions.size(), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The object name is the position in the list, so it must still run from 0 to 9 after the
    // second build.
    EXPECT_EQ(actions[i]->objectName(), QString::number(i));
    EXPECT_EQ(actions[i]->isVisible(), i < GetParam().shown);
    if (i < GetParam().shown) {
      EXPECT_EQ(actions[i]->text(), QString("song%1.mid").arg(i));
    }
  }
  const std::vector<QString>& paths = window_->recentFilePaths();
  // The list is cut as well as the menu: eleven stored paths leave ten, and the first stored one
  // stays in front.
  EXPECT_EQ(static_cast<int>(paths.size()), GetParam().shown);
  if (!paths.empty()) {
    EXPECT_EQ(paths.front(), "/songs/set 0/song0.mid");
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, RecentFilesTest,
                         testing::Values(RecentCase{"none", 0, 0}, RecentCase{"two", 2, 2},
                                         RecentCase{"eleven", 11, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFormTest, ExitClosesTheWindowThroughItsCloseHandling) {
  start();
  window_->show();
  ASSERT_TRUE(window_->isVisible());
  ui().actionQuit->trigger();
  EXPECT_FALSE(window_->isVisible());
  // Window-wide, so the key works while the QML view has the focus;
  // ExitKeyClosesTheWindowFromTheView relies on that.
  EXPECT_EQ(ui().actionQuit->shortcutContext(), Qt::WindowShortcut);
}

// Counts its undo and redo calls.
class CountingCommand : public QUndoCommand {
 public:
  // Takes counters that belong to the fixture. The undo stack owns the command, so the test keeps
  // no pointer to it and reads the counters instead.
  CountingCommand(int* undos, int* redos) : undos_(undos), redos_(redos) {}
  void undo() override { ++*undos_; }
  // QUndoStack::push calls redo() once, so the counter already stands at 1 before a redo key is
  // pressed.
  void redo() override { ++*redos_; }

 private:
  int* undos_;
  int* redos_;
};

// Keys typed into the QML view of the active window.
class ShortcutKeysTest : public MainWindowFormTest {
 protected:
  // Shortcuts need an active window and the view needs the focus, so both are settled before a key
  // is sent. The receiver is the object that the QML context knows as shortCutDistributor.
  void startActive() {
    start();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->quickWidget()->setFocus();
    receiver_ = window_->quickWidget()
                    ->rootContext()
                    ->contextProperty("shortCutDistributor")
                    .value<QObject*>();
    ASSERT_NE(receiver_, nullptr);
  }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_->quickWidget(), static_cast<Qt::Key>(key), modifiers);
  }

  QObject* receiver_ = nullptr;
  int undos_ = 0;
  int redos_ = 0;
};

TEST_F(ShortcutKeysTest, UndoKeyUndoesOnceStopsPlayAndLogs) {
  startActive();
  ASSERT_TRUE(server_.waitForRequests(2, 5000));  // start-up events
  ASSERT_TRUE(ui().actionUndo->isEnabled());
  ASSERT_TRUE(ui().actionRedo->isEnabled());
  // With nothing on the stack there is no step to take; the key only brings both entries up to
  // date and they turn off.
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(ui().actionUndo->isEnabled());
  EXPECT_FALSE(ui().actionRedo->isEnabled());

  window_->undoStack().push(new CountingCommand(&undos_, &redos_));
  // Under UI status 3 the key must leave the stack alone. The status goes back to 0 before the
  // count is read, so the next press can work.
  window_->screenArrangement().setUiStatus(3);
  press(Qt::Key_Z, Qt::ControlModifier);
  window_->screenArrangement().setUiStatus(0);
  EXPECT_EQ(undos_, 0);

  // Gives the undo something to stop: afterwards playing is off and the section number is back at
  // -1.
  window_->sectionPlayInfo().setIsPlaying(true);
  window_->sectionPlayInfo().setPlaySectionNo(3);
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undos_, 1);
  EXPECT_EQ(window_->undoStack().index(), 0);
  EXPECT_FALSE(window_->sectionPlayInfo().isPlaying());
  EXPECT_EQ(window_->sectionPlayInfo().playSectionNo(), -1);
  // Two start-up events and one undo make three requests.
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  // Only the one undo that happened was logged.
  EXPECT_FALSE(server_.waitForRequests(4, 300));
  EXPECT_EQ(eventsNamed("edit_redoundo"), 1);

  press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(redos_, 2);  // the push and the redo key
  EXPECT_EQ(window_->undoStack().index(), 1);
}

// The Edit menu opened and closed by keys: while the menu bar keeps the keyboard its action
// answers Ctrl+Z, once the menu bar lets go the scene answers Ctrl+Shift+Z; never both, so
// each key does its one step.
TEST_F(ShortcutKeysTest, UndoAndRedoKeysWorkAroundTheEditMenuOpenedByKeys) {
  // Qt logs this warning when two enabled shortcuts claim the same key, and then neither does its
  // job. Set before the window starts, it turns such a clash into a failure.
  testsupport::failTestsOnQtWarning("Ambiguous shortcut");
  startActive();
  window_->undoStack().push(new CountingCommand(&undos_, &redos_));
  // Keys sent to the window handle take the normal route to whatever has the focus, so the menu
  // bar gets them while it holds the keyboard.
  QWindow* handle = window_->windowHandle();
  // Alt moves to the menu bar, Right goes from File to Edit and Down opens the menu.
  QTest::keyClick(handle, Qt::Key_Alt);
  QTest::keyClick(handle, Qt::Key_Right);
  QTest::keyClick(handle, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui().menuEdit->isVisible(); }, 3000));
  // Closes the open menu only. The menu bar keeps the keyboard, which is the state the first half
  // of the case needs.
  QTest::keyClick(ui().menuEdit, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui().menuEdit->isVisible(); }, 3000));
  ASSERT_EQ(QApplication::focusWidget(), ui().menubar);

  QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undos_, 1);
  EXPECT_EQ(window_->undoStack().index(), 0);

  // A second Escape makes the menu bar let go, so the redo key below is answered by the scene.
  QTest::keyClick(handle, Qt::Key_Escape);
  ASSERT_NE(QApplication::focusWidget(), ui().menubar);
  QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(redos_, 2);  // the push and the redo key
  EXPECT_EQ(window_->undoStack().index(), 1);
}

// The two entries sharing the key never show together: the one of the mode in force answers.
TEST_F(ShortcutKeysTest, SaveStyleKeyTriggersTheTwinOfTheModeOnly) {
  // Without a song both save entries are disabled and the key would trigger neither.
  openSong();
  startActive();
  QSignalSpy twoMains(ui().actionSave_Style_File, &QAction::triggered);
  QSignalSpy fourMains(ui().actionSave_Style_File_as_QLFGE, &QAction::triggered);
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(twoMains.count(), 0);
  EXPECT_EQ(fourMains.count(), 1);
}

// Exit has no key in the scene: its own window-wide key closes the window from the view.
TEST_F(ShortcutKeysTest, ExitKeyClosesTheWindowFromTheView) {
  startActive();
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(ShortcutKeysTest, ArrowKeysAreReportedAndChangeNothing) {
  startActive();
  window_->undoStack().push(new CountingCommand(&undos_, &redos_));
  // The receiver is known only as a QObject, so its signals are named by text.
  QSignalSpy left(receiver_, SIGNAL(signalLeft()));
  QSignalSpy right(receiver_, SIGNAL(signalRight()));
  press(Qt::Key_Left);
  press(Qt::Key_Right);
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(right.count(), 1);
  EXPECT_EQ(undos_, 0);
  // The push left the index at 1, and an undo by the arrow keys would have lowered it.
  EXPECT_EQ(window_->undoStack().index(), 1);
}

// The widget editor over an opened song, uncovered as a developer would see it, grabbed and
// written as screenshots/<caseName>.png: only the checked section button (Main A) shows cyan.
void checkSectionButtonColours(const QString& caseName) {
  // Builds a window of its own and does not use the fixture's. It returns void so that the ASSERT
  // below can end it.
  MainWindow window(QStringList{"tavirel"});
  ASSERT_EQ(openThreeFourSong(window), 1);
  Ui::MainWindow& ui = window.ui();
  // Shows the widgets that start hidden, except the dummy button, which is not meant to be seen.
  for (QWidget* widget : window.widgetEditorWidgets())
    widget->setVisible(widget != ui.btnSecPlayDummy);
  // The QML view lies over the widget editor and has to go before the editor can be seen.
  window.quickWidget()->hide();
  window.resize(1600, 900);
  window.show();
  // Lets the pending layout and paint events run, so the buttons have their final place and colour
  // in the grab.
  QApplication::processEvents();
  const QImage grab = ui.widgetEditor->grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, caseName));
  const QList<QPushButton*> sections = {
      ui.btnSecPlayMA,  ui.btnSecPlayMB,  ui.btnSecPlayMC,  ui.btnSecPlayMD,  ui.btnSecPlayFAA,
      ui.btnSecPlayFBB, ui.btnSecPlayFCC, ui.btnSecPlayFDD, ui.btnSecPlayFBA, ui.btnSecPlayIA,
      ui.btnSecPlayIB,  ui.btnSecPlayIC,  ui.btnSecPlayEA,  ui.btnSecPlayEB,  ui.btnSecPlayEC};
  for (QPushButton* button : sections) {
    SCOPED_TRACE(button->objectName().toStdString());
    // The centre column a quarter down: the label's letters cover the very centre.
    const QPoint probe(button->width() / 2, button->height() / 4);
    // The image starts at the editor's corner, so the point is mapped from the button to the
    // editor. For a button of 80 by 40 the probe is (40, 10) inside it.
    const QColor colour = grab.pixelColor(button->mapTo(ui.widgetEditor, probe));
    // The style shades the button face, so cyan is a hue, not one exact value.
    const bool cyan = colour.hsvHue() == 180 && colour.hsvSaturation() > 128;
    // Checks both ways: Main A has to be cyan and the other fourteen must not be. The colour found
    // is printed on failure.
    EXPECT_EQ(cyan, button == ui.btnSecPlayMA) << colour.name().toStdString();
  }
}

TEST_F(MainWindowFormTest, OnlyTheCheckedSectionButtonIsCyan) {
  checkSectionButtonColours("form-sections-offscreen");
}

// The same in a real window on an X display.
class WidgetScreensForm : public MainWindowFormTest {};

TEST_F(WidgetScreensForm, OnlyTheCheckedSectionButtonIsCyan) {
  // A different name from the offscreen case, so the two screenshots do not overwrite each other.
  checkSectionButtonColours("form-sections");
}

}  // namespace
