#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <string>
#include <utility>

#include "app/detail/VoiceListFile.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/usageEvents.h"
#include "core/project/StagedFile.h"
#include "ui_mainwindow.h"

// Menu entries that hand their work elsewhere: the style-volume resets of the section editor,
// the user's voice list and the Help pages.

namespace {

// Replaces the kept copy only once the whole new one is written, so a failed import never
// costs the user the list the next start would load. The source is read under the checks
// the import passed, in case it changed since.
bool keepVoiceListCopy(const QString& source) {
  std::string text;
  if (Tavirel::VoiceListFile::read(source, &text) != Tavirel::VoiceListFile::Result::kRead) {
    return false;
  }
  const QString target = CalventoSettings::voiceListFilePath();
  if (!QDir().mkpath(QFileInfo(target).path())) return false;
  StagedFile staged(QFile::encodeName(target).toStdString());
  return staged.isOpen() && staged.write(text.data(), text.size()) && staged.commit();
}

}  // namespace

void MainWindow::connectEditAndHelpMenus() {
  const std::pair<QAction*, void (MainWindow::*)()> resets[] = {
      {ui_->actionResetStyleVolumeAll, &MainWindow::onActionResetStyleVolumeAll},
      {ui_->actionResetStyleVolumeRhy1, &MainWindow::onActionResetStyleVolumeRhy1},
      {ui_->actionResetStyleVolumeRhy2, &MainWindow::onActionResetStyleVolumeRhy2},
      {ui_->actionResetStyleVolumeBass, &MainWindow::onActionResetStyleVolumeBass},
      {ui_->actionResetStyleVolumeChd1, &MainWindow::onActionResetStyleVolumeChd1},
      {ui_->actionResetStyleVolumeChd2, &MainWindow::onActionResetStyleVolumeChd2},
      {ui_->actionResetStyleVolumePad, &MainWindow::onActionResetStyleVolumePad},
      {ui_->actionResetStyleVolumePhr1, &MainWindow::onActionResetStyleVolumePhr1},
      {ui_->actionResetStyleVolumePhr2, &MainWindow::onActionResetStyleVolumePhr2},
  };
  for (const auto& [action, slot] : resets) connect(action, &QAction::triggered, this, slot);
  connect(ui_->actionImport_Voice_List, &QAction::triggered, this,
          &MainWindow::onActionImportVoiceList);
  connect(ui_->actionManual, &QAction::triggered, this, &MainWindow::onActionOpenManual);
  connect(ui_->actionPrivacy_Statement, &QAction::triggered, this,
          &MainWindow::onActionOpenPrivacyStatement);
}

// The style part number 16 stands for all eight parts.
void MainWindow::onActionResetStyleVolumeAll() {
  sectionEditor_.resetStyleVolume(16);
}
void MainWindow::onActionResetStyleVolumeRhy1() {
  sectionEditor_.resetStyleVolume(8);
}
void MainWindow::onActionResetStyleVolumeRhy2() {
  sectionEditor_.resetStyleVolume(9);
}
void MainWindow::onActionResetStyleVolumeBass() {
  sectionEditor_.resetStyleVolume(10);
}
void MainWindow::onActionResetStyleVolumeChd1() {
  sectionEditor_.resetStyleVolume(11);
}
void MainWindow::onActionResetStyleVolumeChd2() {
  sectionEditor_.resetStyleVolume(12);
}
void MainWindow::onActionResetStyleVolumePad() {
  sectionEditor_.resetStyleVolume(13);
}
void MainWindow::onActionResetStyleVolumePhr1() {
  sectionEditor_.resetStyleVolume(14);
}
void MainWindow::onActionResetStyleVolumePhr2() {
  sectionEditor_.resetStyleVolume(15);
}

void MainWindow::onActionImportVoiceList() {
  if (!detailEditWindow_) return;
  const QString path = chooseFile({FileDialogKind::kOpen, this, tr("Import Voice List"),
                                   storedFileFolder(), tr("VoiceList (*.txt)")});
  if (path.isEmpty()) return;
  // A pipe, device or folder is no list file either, and opening one could wait for ever.
  if (!QFileInfo(path).isFile()) {
    alertUser(AlertLevelError, fileNotFoundText(path));
    return;
  }
  if (detailEditWindow_->importVoiceList(path) != 0) {
    alertUser(AlertLevelError,
              textNamingFile(path, QStringLiteral("voice list format is incorrect")));
    return;
  }
  if (keepVoiceListCopy(path)) {
    alertUser(AlertLevelNotice, QStringLiteral("Import Voice List completed."));
  } else {
    alertUser(AlertLevelError,
              QStringLiteral("The voice list is in use, but it could not be saved for the next "
                             "start."));
  }
  ::logUsageEvent(
      "voice_list_update", {"Method", "TextName"},
      {"MainWindow::onActionImportVoiceList", QFileInfo(path).fileName().toStdString()});
}

void MainWindow::onActionOpenManual() {
  QDesktopServices::openUrl(
      QUrl(QStringLiteral("https://%1/app/tavirel/manual/").arg(QStringLiteral(SF_MANUAL_HOST))));
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
}

void MainWindow::onActionOpenPrivacyStatement() {
  QDesktopServices::openUrl(QUrl(
      QStringLiteral("https://%1/app/tavirel/privacy.html").arg(QStringLiteral(SF_PRIVACY_HOST))));
}
