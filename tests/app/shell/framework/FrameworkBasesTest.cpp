/*
 * Drives the shell's application, window, host and editor base classes through real Qt widgets and
 * events, with small recording subclasses at the receiving ends. The editor and document doubles
 * turn the calls they override into short strings, so one list comparison checks both content and
 * order. The fixture makes sure a Qt application exists before a test body builds a widget. The
 * window tests pass a different constructor argument, or none, to pick the arrangement in which an
 * editor is opened.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFileOpenEvent>
#include <QMdiArea>
#include <QTemporaryFile>

#include "app/shell/framework/CappApplicationBase.h"
#include "app/shell/framework/CappDocumentBase.h"
#include "app/shell/framework/CappMainWindowBase.h"
#include "app/shell/framework/CappParentEditor.h"
#include "app/shell/framework/CmyEditorBase.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

class FileOpenEventFilter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    // The type check is what makes the downcast valid, as a filter on the application sees events
    // of other types too.
    if (event->type() == QEvent::FileOpen)
      paths.append(static_cast<QFileOpenEvent*>(event)->file());
    // Returning false lets the event travel on, so watching does not change what the application
    // does with it.
    return false;
  }
  QStringList paths;
};

class Editor : public Meridel::CmyEditorBase {
 public:
  using CmyEditorBase::CmyEditorBase;
  void receiveParameter(int id, const QVariant& value) override {
    received.append(QString("%1=%2").arg(id).arg(value.toString()));
  }
  void receiveEvent(const char* name, int, int, const char*, int length, float) override {
    received.append(QString("%1/%2").arg(name).arg(length));
  }
  bool refuseClose = false;
  QStringList received;

 protected:
  // QWidget::close() returns false when the event ends up ignored, which is how a refusal reaches
  // whoever asked for the close.
  void closeEvent(QCloseEvent* event) override { event->setAccepted(!refuseClose); }
};

class Document : public Meridel::CappDocumentBase {
 public:
  using CappDocumentBase::CappDocumentBase;
  void receiveParameterFromEditor(int id, const QVariant& value) override {
    received.append(QString("%1=%2").arg(id).arg(value.toString()));
  }
  void receiveEventFromEditor(const char* name, int, int, const char*, int length, float) override {
    received.append(QString("%1/%2").arg(name).arg(length));
  }
  void viewAttached(QWidget*) override { received.append("attached"); }
  void viewRemoved(QWidget*) override { received.append("removed"); }
  QStringList received;
};

class FrameworkBases : public testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_F(FrameworkBases, OnlyExistingCommandLineFilesBecomeOpenEvents) {
  QTemporaryFile song;
  ASSERT_TRUE(song.open());
  QByteArray existing = song.fileName().toUtf8();
  QByteArray missing = existing + ".missing";
  char program[] = "tavirel";
  // The missing path stands before the existing one, so skipping it must not end the scan. The
  // pointers lead into the two byte arrays, which therefore have to outlive platform.
  char* argv[] = {program, missing.data(), existing.data()};
  Meridel::CappApplicationPrivate_sys platform(3, argv);
  FileOpenEventFilter counter;
  qApp->installEventFilter(&counter);
  platform.sendFileOpenEvents();
  platform.sendFileOpenEvents();  // the paths are handed over once
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(counter.paths, QStringList{song.fileName()});
}

// A request nobody answered used to report success with a position of 0, 0.
TEST_F(FrameworkBases, WindowRequestsNeedAHostThatAnswers) {
  // A plain QWidget is a parent but no CappParentEditor, so nothing above this editor can answer
  // its requests.
  QWidget plainParent;
  Editor orphan(&plainParent);
  int x = -1;
  int y = -1;
  EXPECT_FALSE(orphan.getWindowPos(x, y));
  EXPECT_FALSE(orphan.moveWindow(10, 10));
  EXPECT_FALSE(orphan.resizeEditor(10, 10));
  EXPECT_FALSE(orphan.closeWindow());

  Meridel::CappParentEditor host(nullptr);
  host.setGeometry(40, 50, 200, 100);
  Editor editor(&host);
  EXPECT_TRUE(editor.getWindowPos(x, y));
  EXPECT_EQ(QPoint(x, y), host.pos());
  EXPECT_TRUE(editor.moveWindow(70, 80));
  EXPECT_EQ(host.pos(), QPoint(70, 80));
  EXPECT_TRUE(editor.resizeEditor(300, 150));
  EXPECT_EQ(host.size(), QSize(300, 150));
}

TEST_F(FrameworkBases, ParametersAndEventsTravelBetweenDocumentAndEditor) {
  Document document(nullptr);
  Meridel::CappParentEditor host(&document);
  // Declared after the host and so destroyed before it: a QWidget deletes the children it still
  // has, which must not happen to an object on the stack.
  Editor editor(&host);
  host.setEditor(&editor);
  document.sendParameterToEditor(7, QVariant("tempo"));
  document.sendEventToEditor("section", 1, 2, "abc", 3, 0.5f);
  editor.sendParameter(9, QVariant(42));
  editor.sendEvent("chord", 0, 0, nullptr, 0, 0.0f);
  // Detaching before the comparisons puts "removed" at the end of the document's record.
  host.setEditor(nullptr);
  EXPECT_EQ(editor.received, (QStringList{"7=tempo", "section/3"}));
  EXPECT_EQ(document.received, (QStringList{"attached", "9=42", "chord/0", "removed"}));
}

TEST_F(FrameworkBases, MultipleDocumentArrangementHostsEditorsInTheArea) {
  Meridel::CappMainWindowBase window(1);
  window.show();
  auto* area = qobject_cast<QMdiArea*>(window.centralWidget());
  // The cast gives null for another kind of central widget, and the assertion stops the test
  // before area is used.
  ASSERT_NE(area, nullptr);
  auto* editor = new Editor;
  editor->resize(120, 80);
  window.openEditorWindow(editor, "Mixer");
  EXPECT_EQ(area->subWindowList().size(), 1);
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(FrameworkBases, RefusingEditorKeepsTheApplicationRunning) {
  Meridel::CappMainWindowBase window(0);
  auto* editor = new Editor;
  window.openEditorWindow(editor, "Editor");
  window.show();
  editor->refuseClose = true;
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  // Any close during teardown is accepted again.
  editor->refuseClose = false;
}

TEST_F(FrameworkBases, DefaultArrangementHidesTheMainWindow) {
  Meridel::CappMainWindowBase window;
  EXPECT_EQ(window.size(), QSize(1, 1));
  EXPECT_EQ(window.windowOpacity(), 0.0);
  auto* editor = new Editor;
  QWidget* holder = window.openEditorWindow(editor, "Editor");
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder, &window);
  EXPECT_EQ(holder->windowTitle(), "Editor");
  EXPECT_TRUE(holder->isVisible());
  delete holder;
}

}  // namespace
