#include <gtest/gtest.h>

#include <QAction>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/qml/QmlDialog.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/FileTransferWindow.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/qml/QuestionAnswerer.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace popupkeys {
namespace {

// Its Main D has a Fill D, so removing it asks first.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music002.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kBass = 10;
constexpr int kFillDD = 7;
// Tab brings the keyboard to it, and Space opens the re-analysis.
constexpr const char* kReanalysisButton = "reanalyzeSettingButton";

// The popups over the scene, each by the road that opens it.
enum class Popup {
  // The question before Main D goes with its Fill D.
  kRemovalQuestion,
  // The save question before the format switch, then the choice of the six sections it keeps.
  kSaveQuestionThenSixSections,
  // A keyboard that connected asks whether the data format follows it.
  kConnectionQuestion,
  kUpdateNotice,
  kTransferError,
  kReanalysis,
};

struct PopupCase {
  const char* name;
  Popup popup;
  // The popup that is answered last, and its answer: a button's caption, or else a key.
  const char* answered;
  const char* caption = nullptr;
  Qt::Key key = Qt::Key_unknown;
};

void PrintTo(const PopupCase& row, std::ostream* out) {
  *out << row.name;
}

// The main window under a window manager on the edit screen over the song, the keyboard on the
// Bass dial as Tab gives it.
class PopupKeysFixture : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpOnDesktopEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kMainD));
    ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kFillDD));
    dial_ = tabToBassDial(kMainD);
    ASSERT_NE(dial_, nullptr);
  }

  // Opens the popup as its road does; a question waits in here until it is answered.
  void open(Popup popup) {
    switch (popup) {
      case Popup::kRemovalQuestion:
        return window_->sectionEditor().removeSection(kMainD);
      case Popup::kSaveQuestionThenSixSections:
        return window_->findChild<QAction*>(QStringLiteral("actionTraMode"))->trigger();
      case Popup::kConnectionQuestion:
        showQmlMidiDeviceConnectionDialog("", 1);
        return;
      case Popup::kUpdateNotice:
        QMetaObject::invokeMethod(window_->quickWidget()->rootObject(),
                                  "openUpdateNotificationDialog");
        return;
      case Popup::kTransferError:
        window_->fileTransferWindow()->generalError().setMessage("The transfer failed.");
        window_->fileTransferWindow()->generalError().setVisible(true);
        return;
      case Popup::kReanalysis:
        return pressByKeyboard(QString::fromLatin1(kReanalysisButton));
    }
  }
  // Where the keyboard was before the popup opened: its button for the re-analysis.
  QQuickItem* before(Popup popup) const {
    return popup == Popup::kReanalysis ? item(QString::fromLatin1(kReanalysisButton)) : dial_;
  }
  // The keyboard is back where it was, as Tab had given it: the dial's keys step it and Tab
  // goes on from there.
  void expectTheKeyboardBackOn(QQuickItem* control) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasActiveFocus(); }, kDeadlineMs))
        << "the keyboard is on " << focusedName();
    EXPECT_TRUE(control->property("visualFocus").toBool());
    if (control == dial_) {
      const int volume = gTavirelCore.getStyleVolume(kBass);
      QTest::keyClick(handle(), Qt::Key_Down);
      EXPECT_EQ(gTavirelCore.getStyleVolume(kBass), volume - 1);
    }
    QQuickItem* next = control->nextItemInFocusChain(true);
    ASSERT_NE(next, nullptr);
    QTest::keyClick(handle(), Qt::Key_Tab);
    EXPECT_TRUE(next->hasActiveFocus()) << "Tab went to " << focusedName();
  }

  // Shows the popup as the host's call does, without waiting for an answer.
  void show(Popup popup) {
    QObject* root = window_->quickWidget()->rootObject();
    if (popup == Popup::kRemovalQuestion) {
      const QVariant captions = QStringList{"YES", "NO"};
      QMetaObject::invokeMethod(root, "openAlertDialog", Q_ARG(QVariant, 0),
                                Q_ARG(QVariant, QStringLiteral("Tavirel")),
                                Q_ARG(QVariant, QStringLiteral("Delete?")), Q_ARG(QVariant, 0),
                                Q_ARG(QVariant, captions));
    } else if (popup == Popup::kConnectionQuestion) {
      QMetaObject::invokeMethod(root, "openMidiDeviceConnetionDialog", Q_ARG(QVariant, QString()),
                                Q_ARG(QVariant, 1));
    } else {
      open(popup);
    }
  }

  QQuickItem* dial_ = nullptr;
};

class SceneScreensDesktopPopupKeysTest : public PopupKeysFixture,
                                         public testing::WithParamInterface<PopupCase> {};

// Every popup that took the keyboard kept it on its hidden box once closed, so the keys went
// nowhere until a click: the dial's arrows stepped nothing and Tab started from the popup.
TEST_P(SceneScreensDesktopPopupKeysTest, AClosedPopupGivesTheKeyboardBackWhereItWas) {
  const PopupCase& row = GetParam();
  QQuickItem* was = before(row.popup);
  ASSERT_NE(was, nullptr);
  // The save question comes first on its road; the six sections are answered after it.
  std::unique_ptr<qmltest::QuestionAnswerer> saveAnswer;
  if (row.popup == Popup::kSaveQuestionThenSixSections) {
    saveAnswer = std::make_unique<qmltest::QuestionAnswerer>(
        *window_->quickWidget(), QStringLiteral("alertDialog"), QStringLiteral("Don't Save"));
  }
  std::unique_ptr<qmltest::QuestionAnswerer> answer;
  qmltest::SceneProbe probe(*window_->quickWidget());
  if (row.caption != nullptr) {
    answer = std::make_unique<qmltest::QuestionAnswerer>(
        *window_->quickWidget(), QString::fromLatin1(row.answered), QString::fromUtf8(row.caption));
  } else {
    probe.pressWhenShown(row.answered, row.key);
  }
  open(row.popup);
  if (HasFatalFailure()) return;
  QQuickItem* popup = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        popup = item(QString::fromLatin1(row.answered));
        return popup != nullptr && !popup->isVisible() && (answer == nullptr || answer->answered());
      },
      kDeadlineMs))
      << "the popup was never answered";
  if (saveAnswer != nullptr) {
    EXPECT_TRUE(saveAnswer->answered());
  }
  expectTheKeyboardBackOn(was);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopPopupKeys, SceneScreensDesktopPopupKeysTest,
                         testing::Values(PopupCase{.name = "RemovalQuestionByItsButton",
                                                   .popup = Popup::kRemovalQuestion,
                                                   .answered = "alertDialog",
                                                   .caption = "NO"},
                                         PopupCase{.name = "RemovalQuestionByReturn",
                                                   .popup = Popup::kRemovalQuestion,
                                                   .answered = "alertDialog",
                                                   .key = Qt::Key_Return},
                                         PopupCase{.name = "RemovalQuestionByEscape",
                                                   .popup = Popup::kRemovalQuestion,
                                                   .answered = "alertDialog",
                                                   .key = Qt::Key_Escape},
                                         PopupCase{
                                             .name = "SixSectionsByEscapeAfterTheSaveQuestion",
                                             .popup = Popup::kSaveQuestionThenSixSections,
                                             .answered = "selectSectionPopup",
                                             .key = Qt::Key_Escape},
                                         PopupCase{.name = "ConnectionQuestionByItsButton",
                                                   .popup = Popup::kConnectionQuestion,
                                                   .answered = "connectionDialog",
                                                   .caption = "Keep 4 Main Sections"},
                                         PopupCase{.name = "ConnectionQuestionByReturn",
                                                   .popup = Popup::kConnectionQuestion,
                                                   .answered = "connectionDialog",
                                                   .key = Qt::Key_Return},
                                         PopupCase{.name = "UpdateNoticeByItsButton",
                                                   .popup = Popup::kUpdateNotice,
                                                   .answered = "updateNotificationDialog",
                                                   .caption = "Later"},
                                         PopupCase{.name = "TransferErrorByEscape",
                                                   .popup = Popup::kTransferError,
                                                   .answered = "fileTransferGeneralError",
                                                   .key = Qt::Key_Escape},
                                         PopupCase{.name = "ReanalysisByItsCancel",
                                                   .popup = Popup::kReanalysis,
                                                   .answered = "reanalyzePopup",
                                                   .caption = "Cancel"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The question the re-analysis asks shows over its popup: NO gives the keyboard back to the
// popup, which Escape then closes; YES closes both. Either way the keyboard ends on the button
// that opened the popup.
class SceneScreensDesktopPopupOverPopupTest : public PopupKeysFixture,
                                              public testing::WithParamInterface<Qt::Key> {};

TEST_P(SceneScreensDesktopPopupOverPopupTest, AQuestionOverAPopupGivesTheKeyboardBackToIt) {
  const bool yes = GetParam() == Qt::Key_Return;
  QQuickItem* button = before(Popup::kReanalysis);
  ASSERT_NE(button, nullptr);
  open(Popup::kReanalysis);
  if (HasFatalFailure()) return;
  QQuickItem* popup = shownItem(QStringLiteral("reanalyzePopup"));
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holds(popup, focused()); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();
  QQuickItem* inPopup = focused();
  qmltest::SceneProbe probe(*window_->quickWidget());
  probe.pressWhenShown("alertDialog", GetParam());
  // Return confirms the re-analysis, which asks first and waits in here for the answer.
  QTest::keyClick(handle(), Qt::Key_Return);
  ASSERT_FALSE(item(QStringLiteral("alertDialog"))->isVisible());
  if (!yes) {
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(focused(), inPopup) << "the keyboard is on " << focusedName();
    QTest::keyClick(handle(), Qt::Key_Escape);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, kDeadlineMs));
  expectTheKeyboardBackOn(button);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopPopupOverPopup, SceneScreensDesktopPopupOverPopupTest,
                         testing::Values(Qt::Key_Escape, Qt::Key_Return), [](const auto& info) {
                           return std::string(info.param == Qt::Key_Return ? "Yes" : "No");
                         });

// The popup's controls take Tab and Shift+Tab among themselves while it shows (they walked on
// into the scene behind it), and Escape closes it as its Cancel does.
struct RoundCase {
  const char* name;
  Popup popup;
  const char* shown;
};

void PrintTo(const RoundCase& row, std::ostream* out) {
  *out << row.name;
}

class SceneScreensDesktopPopupTabTest : public PopupKeysFixture,
                                        public testing::WithParamInterface<RoundCase> {};

TEST_P(SceneScreensDesktopPopupTabTest, TabGoesRoundTheOpenPopupAndEscapeClosesIt) {
  const RoundCase& row = GetParam();
  constexpr int kMostControls = 64;
  QQuickItem* was = before(row.popup);
  ASSERT_NE(was, nullptr);
  show(row.popup);
  if (HasFatalFailure()) return;
  QQuickItem* popup = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        popup = shownItem(QString::fromLatin1(row.shown));
        return popup != nullptr && holds(popup, focused());
      },
      kDeadlineMs))
      << "the keyboard is on " << focusedName();

  // Tab until a control comes round again: each one on the way is the popup's.
  std::vector<QQuickItem*> met;
  for (int press = 0; press < kMostControls; ++press) {
    QTest::keyClick(handle(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holds(popup, focused()); }, kDeadlineMs))
        << "Tab went to " << focusedName();
    if (std::find(met.begin(), met.end(), focused()) != met.end()) break;
    met.push_back(focused());
  }
  ASSERT_FALSE(met.empty());
  EXPECT_EQ(focused(), met.front()) << "Tab came round to " << focusedName();
  QTest::keyClick(handle(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holds(popup, focused()); }, kDeadlineMs))
      << "Shift+Tab went to " << focusedName();
  EXPECT_EQ(focused(), met.back()) << "Shift+Tab went to " << focusedName();

  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, kDeadlineMs))
      << "Escape left the popup open";
  expectTheKeyboardBackOn(was);
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopPopupTab, SceneScreensDesktopPopupTabTest,
    testing::Values(
        RoundCase{.name = "Question", .popup = Popup::kRemovalQuestion, .shown = "alertDialog"},
        RoundCase{.name = "ConnectionQuestion",
                  .popup = Popup::kConnectionQuestion,
                  .shown = "connectionDialog"},
        RoundCase{.name = "UpdateNotice",
                  .popup = Popup::kUpdateNotice,
                  .shown = "updateNotificationDialog"},
        RoundCase{.name = "TransferError",
                  .popup = Popup::kTransferError,
                  .shown = "fileTransferGeneralError"},
        RoundCase{.name = "Reanalysis", .popup = Popup::kReanalysis, .shown = "reanalyzePopup"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace popupkeys
