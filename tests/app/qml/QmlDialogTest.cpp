/*
 * Runs the application's modal popups against a stub root object that records what it is shown and
 * can give a prepared answer. A question blocks its caller in a nested event loop until the root's
 * dialogState and dialogResult give the outcome, and the answer's text is then turned into an
 * index in the caller's button order. The tests cover that mapping, which popups wait at all,
 * questions nested in each other, and waits cut short by the application's exit. The dialog root
 * is global, so the fixture sets it before each test and clears it afterwards.
 */
#include "app/qml/QmlDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/qml/DialogModel.h"
#include "app/qml/DialogProcessThread.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/StubDialogRoot.h"

namespace {

class QmlDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override { setQmlDialogRoot(&root_); }
  // The stub is a member of the fixture, so the global root must be cleared before it is
  // destroyed.
  void TearDown() override { setQmlDialogRoot(nullptr); }

  testsupport::StubDialogRoot root_;
};

struct AlertCase {
  const char* name;
  std::vector<QByteArray> buttons;
  QByteArray defaultButton;
  QStringList expectedCaptions;  // as QML gets them, the default last
  // The caption the stub answers with, not an index.
  QString answer;
  // The answer's index in buttons, not in expectedCaptions; an answer that matches no button gives
  // the number of buttons.
  unsigned expectedResult;
};

class QmlAlertTest : public QmlDialogTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(QmlAlertTest, TheDefaultGoesLastAndTheAnswerCountsInTheCallersOrder) {
  root_.setAnswer(GetParam().answer);
  const unsigned result = showQmlAlertDialog(AlertLevelQuestion, "Tavirel", "Go on?",
                                             GetParam().buttons, GetParam().defaultButton);
  ASSERT_EQ(root_.alerts().size(), 1u);
  const auto& alert = root_.alerts().front();
  EXPECT_EQ(alert.captions, GetParam().expectedCaptions);
  // The popup gets its default as an index into the reordered captions, and that is the last one.
  EXPECT_EQ(alert.defaultIndex, GetParam().expectedCaptions.size() - 1);
  EXPECT_EQ(alert.level.toInt(), 0);
  EXPECT_EQ(alert.title, "Tavirel");
  EXPECT_EQ(result, GetParam().expectedResult);
}

// Moving the default changes the shown positions but not the results. With the unknown default "Z"
// the first button, A, goes last and the popup shows B, C, A; the answer "C" stands second there,
// yet the result is 2, its place in A, B, C.
INSTANTIATE_TEST_SUITE_P(Buttons, QmlAlertTest,
                         testing::Values(AlertCase{.name = "DefaultLastAlready",
                                                   .buttons = {"A", "B", "C"},
                                                   .defaultButton = "C",
                                                   .expectedCaptions = {"A", "B", "C"},
                                                   .answer = "B",
                                                   .expectedResult = 1},
                                         AlertCase{.name = "DefaultMovedBehind",
                                                   .buttons = {"A", "B", "C"},
                                                   .defaultButton = "B",
                                                   .expectedCaptions = {"A", "C", "B"},
                                                   .answer = "A",
                                                   .expectedResult = 0},
                                         AlertCase{.name = "UnknownDefaultMakesTheFirstOne",
                                                   .buttons = {"A", "B", "C"},
                                                   .defaultButton = "Z",
                                                   .expectedCaptions = {"B", "C", "A"},
                                                   .answer = "C",
                                                   .expectedResult = 2},
                                         AlertCase{.name = "AnswerOfNoButton",
                                                   .buttons = {"A", "B", "C"},
                                                   .defaultButton = "B",
                                                   .expectedCaptions = {"A", "C", "B"},
                                                   .answer = "Z",
                                                   .expectedResult = 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  const char* name;
  const char* first;
  const char* second;
  // The first text is the default and so goes last: YES and NO are shown as NO, YES.
  QStringList expectedCaptions;
  QString answer;
  int expectedResult;
};

class QmlMessageTest : public QmlDialogTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(QmlMessageTest, AskThroughTheAlertPopupWithTheFirstButtonAsDefault) {
  const MessageDialogHandler replaced = installQmlMessageDialog();
  root_.setAnswer(GetParam().answer);
  const int result =
      showMessageDialog(0, "Tavirel", "Continue?", GetParam().first, GetParam().second);
  // Put back before the first assertion, since a failing ASSERT leaves the test at once and the
  // handler would stay installed for the tests after it.
  setMessageDialogHandler(replaced);
  ASSERT_EQ(root_.alerts().size(), 1u);
  EXPECT_EQ(root_.alerts().front().captions, GetParam().expectedCaptions);
  EXPECT_EQ(root_.alerts().front().defaultIndex, GetParam().expectedCaptions.size() - 1);
  EXPECT_EQ(result, GetParam().expectedResult);
}

// NO is shown first but was passed second, so it gives 1. Two equal texts could not be told apart
// by the answer, so they become one button with result 0.
INSTANTIATE_TEST_SUITE_P(Messages, QmlMessageTest,
                         testing::Values(MessageCase{.name = "YesNoAnsweredNo",
                                                     .first = "YES",
                                                     .second = "NO",
                                                     .expectedCaptions = {"NO", "YES"},
                                                     .answer = "NO",
                                                     .expectedResult = 1},
                                         MessageCase{.name = "EqualTextsGiveOneButton",
                                                     .first = "OK",
                                                     .second = "OK",
                                                     .expectedCaptions = {"OK"},
                                                     .answer = "OK",
                                                     .expectedResult = 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QmlDialogTest, OnlyAQuestionWaitsAndItWaitsAtLeastOnePoll) {
  // Nobody answers: a waiting call would never return.
  for (AlertLevel level : {AlertLevelWarning, AlertLevelNotice, AlertLevelError}) {
    // The result is 0 although the default, "Cancel", has index 1: without a wait no button is
    // looked up.
    EXPECT_EQ(showQmlAlertDialog(level, "Tavirel", "Note", {"OK", "Cancel"}, "Cancel"), 0u);
  }
  EXPECT_EQ(root_.property("dialogState").toInt(), 0);
  ASSERT_EQ(root_.alerts().size(), 3u);
  EXPECT_EQ(root_.alerts().back().level.value<AlertLevel>(), AlertLevelError);

  root_.setAnswer("OK");
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(showQmlAlertDialog(AlertLevelQuestion, "Tavirel", "Sure?", {"OK"}, ""), 0u);
  // The answer is prepared before the call, but the wait sees it only at a poll, so the call still
  // takes at least 100 ms.
  EXPECT_GE(clock.elapsed(), 100);
}

TEST_F(QmlDialogTest, ConnectionPopupWaitsOnlyInTheStagesThatAsk) {
  // No answer is prepared yet, so a stage that waited would hang the test here.
  for (int stage : {0, 3, 4, -1}) EXPECT_EQ(showQmlMidiDeviceConnectionDialog("Keys", stage), 0);
  root_.setAnswer("1");
  // The connection popup's answer is a number written as text, returned as that number.
  EXPECT_EQ(showQmlMidiDeviceConnectionDialog("Keys", 2), 1);
  // The popup is opened in every stage tried, also in those that return at once.
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 3, 4, -1, 2}));
  EXPECT_EQ(openUpdateNotificationDialog(), 0);
  EXPECT_EQ(root_.updateNotifications(), 1);
}

TEST_F(QmlDialogTest, QuestionsNestWhileTheOuterOneWaits) {
  // The outer popup stays open until the inner question, asked from the outer wait, is done.
  unsigned inner = 99;
  // The timer can fire only once the outer question runs its event loop, so the inner question
  // really starts during that wait.
  QTimer::singleShot(0, &root_, [&] {
    testsupport::StubDialogRoot innerRoot("Keep");
    setQmlDialogRoot(&innerRoot);
    inner = showQmlAlertDialog(AlertLevelQuestion, "Tavirel", "Inner?", {"Drop", "Keep"}, "");
    // The inner root is local to this lambda, so the outer one must be back in place before it
    // returns.
    setQmlDialogRoot(&root_);
    // The answer is set before the state goes to 0, which marks the outer popup as closed and lets
    // its wait end with "Stop", index 1.
    root_.setProperty("dialogResult", "Stop");
    root_.setProperty("dialogState", 0);
  });
  EXPECT_EQ(showQmlAlertDialog(AlertLevelQuestion, "Tavirel", "Outer?", {"Go", "Stop"}, ""), 1u);
  EXPECT_EQ(inner, 1u);
}

// The application's exit (a termination signal's end) ends every loop of the window's thread at
// once, a question's wait among them, with nobody's answer.
struct EndedWaitCase {
  const char* name;
  // Returns int so that one case type fits both popups, the alert's unsigned result and the
  // connection popup's, which can be negative.
  std::function<int()> ask;
  // What the popup answered last time, still in the root.
  QString earlierAnswer;
  // A question without an answer gives its number of buttons, the connection popup -1; neither can
  // be mistaken for a choice.
  int expected;
};

// GoogleTest finds this by argument lookup and prints the case by its name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const EndedWaitCase& wait, std::ostream* out) {
  *out << wait.name;
}

class QmlEndedWaitTest : public QmlDialogTest, public testing::WithParamInterface<EndedWaitCase> {
 protected:
  // Asks from the application's own loop, which the exit ends as well, and holds the window's
  // thread for the time given before the exit.
  int askUntilTheExit(std::chrono::milliseconds busy) {
    // Left in the root as if from an earlier popup, so that a wait which reads it gives a visibly
    // wrong result.
    root_.setProperty("dialogResult", GetParam().earlierAnswer);
    // Differs from every expected result, so a question that never returned shows up as a failure.
    int answer = -99;
    QTimer::singleShot(0, &root_, [&] {
      // Queued before the question is asked, yet it runs only when the question's own loop takes
      // events, so the exit always arrives in the middle of the wait.
      QTimer::singleShot(0, &root_, [busy] {
        // Sleeping here keeps the thread from handling events, so a poll falling due meanwhile has
        // to wait for it.
        QThread::msleep(static_cast<unsigned long>(busy.count()));
        QCoreApplication::exit(0);
      });
      answer = GetParam().ask();
    });
    EXPECT_TRUE(testsupport::runApplicationUntilQuit());
    return answer;
  }
};

// The wait ended early read the root's answer of the popup before, so a question asked anew
// took its "YES", and the connection popup, reading a text that is no index as 0, changed the
// data format mode.
TEST_P(QmlEndedWaitTest, AnswersNoButton) {
  EXPECT_EQ(askUntilTheExit(std::chrono::milliseconds(0)), GetParam().expected);
}

// The window's thread was busy past a poll when the exit came, so the watcher's poll waited on
// it; the loop then ended without answering that poll, and the wait's end joined the watcher,
// which waited on the joining thread: the process hung for good.
TEST_P(QmlEndedWaitTest, EndsWhileTheWatcherWaitsOnTheWindowsThread) {
  const testsupport::HangWatchdog watchdog(std::chrono::seconds(30));
  // Three polls long, so at least one falls due while the window's thread sleeps.
  const auto busy = std::chrono::milliseconds(3 * DialogProcessThread::kPollMilliseconds);
  EXPECT_EQ(askUntilTheExit(busy), GetParam().expected);
}

// Each earlier answer would give another result if it were read: "YES" is button 0 of the
// question, and "0" is a valid number for the connection popup, so -1 there shows that the
// leftover is not used.
INSTANTIATE_TEST_SUITE_P(
    Popups, QmlEndedWaitTest,
    testing::Values(
        EndedWaitCase{.name = "Question",
                      .ask =
                          [] {
                            return static_cast<int>(showQmlAlertDialog(
                                AlertLevelQuestion, "Tavirel", "Sure?", {"YES", "NO"}, ""));
                          },
                      .earlierAnswer = QStringLiteral("YES"),
                      .expected = 2},
        EndedWaitCase{.name = "ConnectionAfterAQuestion",
                      .ask = [] { return showQmlMidiDeviceConnectionDialog("Keys", 2); },
                      .earlierAnswer = QStringLiteral("YES"),
                      .expected = -1},
        EndedWaitCase{.name = "ConnectionAfterAConnection",
                      .ask = [] { return showQmlMidiDeviceConnectionDialog("Keys", 1); },
                      .earlierAnswer = QStringLiteral("0"),
                      .expected = -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogModel, MessageAlwaysNotifiesVisibilityOnlyOnChange) {
  DialogModel model;
  int messages = 0;
  int visibility = 0;
  QObject::connect(&model, &DialogModel::messageChanged, [&] { ++messages; });
  QObject::connect(&model, &DialogModel::visibleChanged, [&] { ++visibility; });
  model.setMessage("Sending");
  model.setMessage("Sending");
  model.setVisible(false);
  model.setVisible(true);
  model.setVisible(true);
  EXPECT_EQ(messages, 2);
  // The model starts hidden, so setVisible(false) changes nothing and only the first
  // setVisible(true) signals.
  EXPECT_EQ(visibility, 1);
  // The properties are registered under names with a trailing underscore; an unknown name would
  // give an invalid QVariant and thus an empty string.
  EXPECT_EQ(model.property("message_").toString(), "Sending");
  EXPECT_TRUE(model.property("visible_").toBool());
}

}  // namespace
