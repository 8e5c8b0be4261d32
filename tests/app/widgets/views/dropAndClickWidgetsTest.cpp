/*
 * Sends synthetic drag, drop and mouse events to a text field that accepts files and to a
 * clickable label, then checks what their signals report. The fixture owns a temporary folder, the
 * field and a record of accepted drops. A test creates files or folders there, wraps their URLs in
 * mime data and runs the whole drag through one helper. Delivery is synchronous, so results can be
 * read as soon as the helper returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

#include "app/widgets/views/CTextEditDrop.h"
#include "app/widgets/views/WClickedLabel.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

class DropAndClickWidgets : public ::testing::Test {
 protected:
  // The field below is a widget: the application must exist before the fixture is built,
  // also when a case runs alone.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  // A failed assertion here keeps the test body from running. The slot stores the list of URLs and
  // not the mime data pointer, since the data belongs to the test that sends the drag.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    field.setAcceptSuffixes({"mid", "midi", "tvp", "tvpl", "xml"});
    QObject::connect(&field, &CTextEditDrop::acceptDrop,
                     [this](const QMimeData* data) { dropped.push_back(data->urls()); });
  }

  // Opening for writing creates the empty file, and the QFile destructor closes it. The check is
  // an EXPECT because ASSERT macros cannot be used in a function that returns a value.
  QUrl existingFile(const QString& name) const {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QUrl::fromLocalFile(file.fileName());
  }

  // Enter, move and drop; true when every step took the drag.
  bool dragAndDrop(const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The viewport is the target because a scroll area receives its drag and mouse events through
    // it.
    QCoreApplication::sendEvent(field.viewport(), &enter);
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &move);
    QDropEvent drop(QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &drop);
    // The three steps must agree: a drag accepted on entry but refused on drop would mislead the
    // user.
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    EXPECT_EQ(move.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
  }

  QTemporaryDir folder;
  CTextEditDrop field;
  // One entry for each acceptDrop signal, holding all URLs of that drop.
  std::vector<QList<QUrl>> dropped;
};

TEST_F(DropAndClickWidgets, SuffixIsComparedIgnoringCase) {
  QMimeData data;
  data.setUrls({existingFile("SONG.MID")});
  EXPECT_TRUE(dragAndDrop(data));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0], data.urls());
}

TEST_F(DropAndClickWidgets, RefusesWhatIsNotAnExistingListedFile) {
  struct Refused {
    const char* name;
    QList<QUrl> urls;
    QString text;
  };
  // A folder whose name ends in a listed suffix, so a check of the name alone would let it
  // through.
  ASSERT_TRUE(QDir(folder.path()).mkdir("album.mid"));
  const std::vector<Refused> cases = {
      {.name = "missing file",
       .urls = {QUrl::fromLocalFile(folder.filePath("gone.mid"))},
       .text = {}},
      {.name = "remote address", .urls = {QUrl("http://example.invalid/song.mid")}, .text = {}},
      {.name = "unlisted suffix", .urls = {existingFile("notes.txt")}, .text = {}},
      {.name = "folder while folders are off",
       .urls = {QUrl::fromLocalFile(folder.path())},
       .text = {}},
      {.name = "folder named like a song while folders are off",
       .urls = {QUrl::fromLocalFile(folder.filePath("album.mid"))},
       .text = {}},
      {.name = "plain text", .urls = {}, .text = "song.mid"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.name);
    QMimeData data;
    // Only the filled kind is set, so the plain text case carries no URL list at all.
    if (!refused.urls.isEmpty()) data.setUrls(refused.urls);
    if (!refused.text.isEmpty()) data.setText(refused.text);
    EXPECT_FALSE(dragAndDrop(data));
  }
  EXPECT_TRUE(dropped.empty());
  // A text edit would normally insert dropped text; the refused "song.mid" must not end up in the
  // field.
  EXPECT_EQ(field.toPlainText(), "");
  EXPECT_FALSE(field.canAccept(nullptr));
}

TEST_F(DropAndClickWidgets, OneAcceptableFileAmongSeveralTakesTheDropWithAllUrls) {
  QMimeData data;
  data.setUrls({existingFile("readme.txt"), existingFile("project.tvp")});
  EXPECT_TRUE(dragAndDrop(data));
  ASSERT_EQ(dropped.size(), 1u);
  // The unlisted readme.txt is passed on too, so a receiver has to pick out the files it can use.
  EXPECT_EQ(dropped[0].size(), 2);
}

TEST_F(DropAndClickWidgets, FolderOfAnyNameWhenFoldersAreAllowed) {
  field.setAcceptDir(true);
  ASSERT_TRUE(QDir(folder.path()).mkdir("no suffix here"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder.filePath("no suffix here"))});
  EXPECT_TRUE(dragAndDrop(data));
  EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(DropAndClickWidgets, DoubleClickIsReportedWithoutSelectingText) {
  // Gives the double click a word that a text edit would normally select.
  field.setPlainText("word");
  int reported = 0;
  QObject::connect(&field, &CTextEditDrop::mouseDoubleClicked, [&] { ++reported; });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(3, 3), field.mapToGlobal(QPoint(3, 3)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(field.viewport(), &click);
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(field.textCursor().hasSelection());
}

TEST_F(DropAndClickWidgets, LabelReportsItselfOnceOnRelease) {
  WClickedLabel label;
  std::vector<WClickedLabel*> clicks;
  QObject::connect(&label, &WClickedLabel::clicked,
                   [&](WClickedLabel* sender) { clicks.push_back(sender); });
  // The right button is used for press and release, so reporting is not limited to the left one.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label.mapToGlobal(QPoint(2, 2)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &press);
  EXPECT_TRUE(clicks.empty());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label.mapToGlobal(QPoint(2, 2)),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &release);
  // Comparing the whole vector checks both the sender and that it was reported exactly once.
  EXPECT_EQ(clicks, std::vector<WClickedLabel*>{&label});
}

}  // namespace
