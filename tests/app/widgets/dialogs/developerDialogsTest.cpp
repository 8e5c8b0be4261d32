/*
 * Checks the report dialog, the two bulk dialogs and the text list reader by building them on a
 * fresh temporary folder and reading their public widgets. The dialogs are driven through signals
 * and clicks on those widgets. A modal chooser is answered by a callback that has to be in place
 * before the button signal is sent, because that call does not return until the chooser closes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextBlock>

#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgBulkCompareTraExport.h"
#include "app/widgets/dialogs/dlgBulkDevelopInfo.h"
#include "app/widgets/dialogs/dlgInfo.h"
#include "app/widgets/dialogs/readTextList.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"

namespace {

class DeveloperDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    ASSERT_TRUE(folder.isValid());
    // The chooser test picks this subfolder, so it has to exist before the test body runs; a
    // failed ASSERT in SetUp keeps the body from running.
    ASSERT_TRUE(QDir(folder.path()).mkdir("songs"));
  }
  QTemporaryDir folder;
};

TEST_F(DeveloperDialogs, ReportShowsItsLinesFromTheTop) {
  std::vector<std::string> lines;
  for (int k = 0; k < 200; ++k) lines.push_back("line " + std::to_string(k));
  // One line with markup and a two-byte UTF-8 letter: it must come out as written, neither
  // rendered as bold nor split into two characters.
  lines.push_back("<b>not bold</b> \xC3\xA4");
  dlgInfo dialog(&lines);
  EXPECT_EQ(dialog.windowTitle(), "Develop Information");
  EXPECT_EQ(dialog.textEdit->font().pixelSize(), 9);
  const QTextDocument& text = *dialog.textEdit->document();
  // 200 numbered lines and the markup line make 201 blocks; a line break after the last one would
  // add an empty block.
  ASSERT_EQ(text.blockCount(), 201);
  EXPECT_EQ(text.firstBlock().text(), "line 0");
  EXPECT_EQ(text.lastBlock().text(), QString::fromUtf8("<b>not bold</b> \xC3\xA4"));
  EXPECT_EQ(dialog.textEdit->textCursor().position(), 0);

  // The report makers give no lines: the dialog opens empty.
  TavirelCore core;
  std::vector<std::string> report;
  core.makeDevelopInfo(false, report);
  dlgInfo empty(&report);
  EXPECT_TRUE(empty.textEdit->toPlainText().isEmpty());
}

TEST_F(DeveloperDialogs, BulkDialogsStartOnTheStartFolder) {
  dlgBulkDevelopInfo develop(folder.path());
  EXPECT_EQ(develop.windowTitle(), "Bulk Develop Information");
  EXPECT_EQ(develop.mBtnInputFolder->text(), folder.path());
  EXPECT_EQ(develop.mBtnOutputFolder->text(), folder.path());
  EXPECT_EQ(develop.mEditPrefix->text(), "-new");
  EXPECT_TRUE(develop.mLabelStatus->text().isEmpty());
  EXPECT_EQ(develop.labelOutputFolder->text(), "Input Folder :");
  EXPECT_EQ(develop.mEditPrefix->font().pixelSize(), 9);
  dlgBulkCompareTraExport compare(folder.path());
  EXPECT_EQ(compare.mBtnOutputFolder->text(), folder.path());
  EXPECT_TRUE(compare.mEditPrefix->text().isEmpty());
  EXPECT_EQ(compare.labelInputFolder->text(), "Input Folder :");
}

// The chooser is answered inside its own event loop; it always starts in the start folder.
TEST_F(DeveloperDialogs, FolderChoiceAndCancelledChooser) {
  dlgBulkDevelopInfo dialog(folder.path());
  const QString songs = QDir(folder.path()).filePath("songs");
  std::vector<QString> starts;
  {
    testsupport::ModalAnswerer choose([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      starts.push_back(chooser->directory().absolutePath());
      EXPECT_EQ(chooser->windowTitle(), "select output folder");
      chooser->selectFile(songs);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object
      // system.
      QMetaObject::invokeMethod(chooser, "accept");
    });
    dialog.mBtnOutputFolder->pressed();
  }
  EXPECT_EQ(dialog.mBtnOutputFolder->text(), songs);
  {
    testsupport::ModalAnswerer cancel([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      starts.push_back(chooser->directory().absolutePath());
      chooser->reject();
    });
    dialog.mBtnOutputFolder->pressed();
  }
  // Cancelling empties the button's text; the earlier choice is not kept.
  EXPECT_TRUE(dialog.mBtnOutputFolder->text().isEmpty());
  EXPECT_EQ(starts, (std::vector<QString>{QDir(folder.path()).absolutePath(),
                                          QDir(folder.path()).absolutePath()}));
  EXPECT_EQ(dialog.mBtnInputFolder->text(), folder.path());
}

TEST_F(DeveloperDialogs, ProcessAbortAndCloseChangeNothing) {
  dlgBulkCompareTraExport dialog(folder.path());
  dialog.mEditPrefix->setText("x");
  dialog.mBtnProc->click();
  dialog.mBtnAbort->click();
  EXPECT_EQ(dialog.mBtnInputFolder->text(), folder.path());
  EXPECT_EQ(dialog.mEditPrefix->text(), "x");
  EXPECT_TRUE(dialog.mLabelStatus->text().isEmpty());
  dialog.closed();
  // Rejected is also the result a new QDialog starts with, so this line rules out an accepting
  // close and no more.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DeveloperDialogs, TextListReaderAppendsLinesOrLeavesTheList) {
  QFile file(QDir(folder.path()).filePath("list.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a.mid\nb c.mid\n\nlast");
  file.close();
  QStringList list = {"kept"};
  readTextList(folder.path(), "list.txt", list);
  // The empty third line of the file stays as an empty entry, the last line counts without a line
  // break, and the entry already in the list stays in front.
  EXPECT_EQ(list, (QStringList{"kept", "a.mid", "b c.mid", "", "last"}));
  readTextList(folder.path(), "missing.txt", list);
  EXPECT_EQ(list.size(), 5);
}

}  // namespace
