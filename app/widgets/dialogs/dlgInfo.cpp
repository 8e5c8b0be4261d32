#include "app/widgets/dialogs/dlgInfo.h"

#include <QTextCursor>

#include "app/widgets/dialogs/dialogFonts.h"

// Report lines are plain text: a line that looks like markup is shown as it is.
dlgInfo::dlgInfo(const std::vector<std::string>* lines, QWidget* parent) : QDialog(parent) {
  setupUi(this);
  setPixelFontSize(textEdit, kSmallDialogFontPixels);
  for (const std::string& line : *lines) {
    textEdit->moveCursor(QTextCursor::End);
    if (!textEdit->document()->isEmpty()) textEdit->textCursor().insertBlock();
    textEdit->textCursor().insertText(QString::fromStdString(line));
  }
  textEdit->moveCursor(QTextCursor::Start);
  textEdit->ensureCursorVisible();
}

void dlgInfo::accept() {
  QDialog::accept();
}

void dlgInfo::reject() {
  QDialog::reject();
}
