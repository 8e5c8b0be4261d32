// The developer actions (debug exports, QML reload, reports, batch tools) and the widget
// editor's file field, "Clear" button, display combos and track table.

#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTableView>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/shell/openedFileKinds.h"
#include "app/widgets/dialogs/dlgBulkCompareTraExport.h"
#include "app/widgets/dialogs/dlgBulkDevelopInfo.h"
#include "app/widgets/dialogs/dlgConfigAll.h"
#include "app/widgets/dialogs/dlgConfigTrk.h"
#include "app/widgets/dialogs/dlgInfo.h"
#include "app/widgets/views/CTextEditDrop.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "ui_mainwindow.h"

#ifndef SF_DEVELOPER_BUILD
// A build that does not define the macro counts as a normal one, and there onActionDebugReloadQML
// gets an empty source and loads nothing.
#define SF_DEVELOPER_BUILD 0
#endif

namespace {

// Size of the record array handed to dlgConfigTrk, and so the upper limit of tracks that one
// dialog can read or write back.
constexpr int kTrackCount = 16;
constexpr int kEnableColumn = 0;
constexpr int kMelodyColumn = 1;
const QString kSmfFilter = QStringLiteral("SMF (*.mid);;All Files (*)");

}  // namespace

// Needs ui_ and mainUiCtrl_ in place, since both supply senders. Run it once per window: these
// connections are not unique ones, so a second run would make each action fire its slot twice.
void MainWindow::connectDeveloperActions() {
  connect(ui_->actionDebugExportSMF, &QAction::triggered, this,
          &MainWindow::onActionDebugExportSMF);
  connect(ui_->actionDebugExportSmfQnt, &QAction::triggered, this,
          &MainWindow::onActionDebugExportSmfQnt);
  connect(ui_->actionDebugExportAuditionSty, &QAction::triggered, this,
          &MainWindow::onActionDebugExportAuditionSty);
  connect(ui_->actionDebugReloadQML, &QAction::triggered, this,
          &MainWindow::onActionDebugReloadQML);
  connect(ui_->actionDevelopInfo, &QAction::triggered, this, &MainWindow::onActionDevelopInfo);
  connect(ui_->actionDebugDevelopInfoRhythmAna, &QAction::triggered, this,
          &MainWindow::onActionDevelopInfoRhythmAna);
  connect(ui_->actionDebugDevelopInfoSectionEstimation, &QAction::triggered, this,
          &MainWindow::onActionDevelopInfoSectionEstimation);
  connect(ui_->actionDebugDevelopInfoLabelAnalysis, &QAction::triggered, this,
          &MainWindow::onActionDevelopInfoLabelAnalysis);
  connect(ui_->actionBulkDevelopInfo, &QAction::triggered, this,
          &MainWindow::onActionBulkDevelopInfo);
  connect(ui_->actionBulkCompareTraExport, &QAction::triggered, this,
          &MainWindow::onActionBulkCompareTraExport);

  connect(ui_->file1Info, &CTextEditDrop::acceptDrop, this, &MainWindow::setFile1Path);
  connect(ui_->file1Info, &CTextEditDrop::mouseDoubleClicked, this,
          &MainWindow::receiveFile1DoubleClicked);
  connect(ui_->clear_Button, &QPushButton::clicked, this, &MainWindow::clearBuf);
  connect(ui_->cmbChordDisp, &QComboBox::currentIndexChanged, this,
          &MainWindow::currentIndexChangedCmbChordDisp);
  connect(ui_->cmbLabelDisp, &QComboBox::currentIndexChanged, this,
          &MainWindow::currentIndexChangedCmbLabelDisp);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalDoubleClicked_TblTrk, this,
          &MainWindow::onDoubleClicked_TblTrk);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalItemChanged_TblTrk, this,
          &MainWindow::onItemChanged_TblTrk);
}

// Shared body of the three debug exports: exportCall is the TavirelCore member that writes the
// file, and its Result decides between the core's own error text and success. A cancelled dialog
// gives an empty path and ends in an alert too.
void MainWindow::debugExport(const QString& caption, const QString& filter, const QString& suffix,
                             Result (TavirelCore::*exportCall)(const std::wstring&)) {
  const QString path =
      chooseFile({FileDialogKind::kSave, this, caption, storedFileFolder(), filter, suffix});
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not found!"));
    return;
  }
  if (failed((gTavirelCore.*exportCall)(path.toStdWString()))) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return;
  }
  // Reached only after a successful export, so a cancelled or failed one leaves the stored folder
  // as it was.
  storeFileFolder(path);
}

void MainWindow::onActionDebugExportSMF() {
  debugExport(QStringLiteral("Export SMF for debug"), kSmfFilter, QStringLiteral("mid"),
              &TavirelCore::debugExportSMF);
}

void MainWindow::onActionDebugExportSmfQnt() {
  debugExport(QStringLiteral("Export SMF for debug"), kSmfFilter, QStringLiteral("mid"),
              &TavirelCore::debugExportSmfQnt);
}

void MainWindow::onActionDebugExportAuditionSty() {
  debugExport(QStringLiteral("Export Audition Style File for debug"),
              QStringLiteral("SMF (*.sty);;All Files (*)"), QStringLiteral("sty"),
              &TavirelCore::debugExportAuditionSty);
}

// Turns the stored setting into a local file URL, or an empty URL when nothing may be loaded. A
// file URL is converted to its path and text without a scheme is taken as a path, while something
// like qrc:/main.qml matches neither branch, leaves path empty and is refused.
QUrl MainWindow::developerQmlSource(const QString& stored, bool developerBuild) {
  if (!developerBuild || stored.isEmpty()) return {};
  const QUrl url(stored);
  QString path;
  if (url.isLocalFile()) {
    path = url.toLocalFile();
  } else if (url.scheme().isEmpty()) {
    path = stored;
  }
  const QFileInfo file(path);
  // isFile also turns down folders and names that do not exist; a relative path is resolved
  // against the process's working folder.
  if (path.isEmpty() || !file.isFile()) return {};
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

void MainWindow::onActionDebugReloadQML() {
  QString stored;
  CalventoSettings().getString(QStringLiteral("dbg_qml_file_path"), &stored);
  qCDebug(shellLog) << "dbg_qml_file_path" << stored;
  // The settings file is writable by anyone who can run the program: what it names is code.
  const QUrl source = developerQmlSource(stored, SF_DEVELOPER_BUILD != 0);
  if (source.isEmpty()) return;
  // The engine caches compiled components by URL, so without this the reload would show the old
  // version of an edited file.
  quickWidget()->engine()->clearComponentCache();
  setupQml(source);
}

// Runs one of the core's const report members, which fills lines, and shows the result in a
// dialog. The dialog gets a pointer to lines, so the vector has to be declared first and outlive
// it.
void MainWindow::showDevelopInfo(void (TavirelCore::*report)(bool, std::vector<std::string>&)
                                     const) {
  std::vector<std::string> lines;
  (gTavirelCore.*report)(false, lines);
  dlgInfo dialog(&lines, nullptr);
  runWidgetDialog(dialog);
}

void MainWindow::onActionDevelopInfo() {
  showDevelopInfo(&TavirelCore::makeDevelopInfo);
}

void MainWindow::onActionDevelopInfoRhythmAna() {
  showDevelopInfo(&TavirelCore::makeDevelopInfoRhythmAna);
}

void MainWindow::onActionDevelopInfoSectionEstimation() {
  showDevelopInfo(&TavirelCore::makeDevelopInfoSectionEstimation);
}

void MainWindow::onActionDevelopInfoLabelAnalysis() {
  showDevelopInfo(&TavirelCore::makeDevelopInfoLabelAnalysis);
}

void MainWindow::onActionBulkDevelopInfo() {
  dlgBulkDevelopInfo dialog(storedFileFolder(), nullptr);
  runWidgetDialog(dialog);
}

void MainWindow::onActionBulkCompareTraExport() {
  dlgBulkCompareTraExport dialog(storedFileFolder(), nullptr);
  runWidgetDialog(dialog);
}

// Takes the files from a drop, keeps the existing ones of a known kind and opens the first. When
// mime is null or nothing in it qualifies, the earlier list stays and its first file is opened
// again; with no earlier list nothing happens.
void MainWindow::setFile1Path(const QMimeData* mime) {
  QStringList files;
  if (mime != nullptr) {
    for (const QUrl& url : mime->urls()) {
      // A URL that is not a local file yields an empty path here, which does not exist and is
      // skipped.
      const QFileInfo file(url.toLocalFile());
      if (!file.exists() || file.isDir()) continue;
      if (fileKindOf(file.filePath()) != FileKind::kNone) files.append(file.filePath());
    }
  }
  if (!files.isEmpty()) {
    currentFilePaths_ = files;
    showFileNames(files);
  }
  if (currentFilePaths_.isEmpty()) return;
  const QString first = currentFilePaths_.first();
  switch (fileKindOf(first)) {
    case FileKind::kCompressedProject:
      openXmlZlibPrj(first);
      break;
    case FileKind::kXmlProject:
      openXmlPrj(first);
      break;
    default:
      openSmf(first);
      break;
  }
}

void MainWindow::receiveFile1DoubleClicked() {
  CalventoConfig& config = gTavirelCore.getConfig();
  // The dialog works on a copy, so cancelling changes nothing; on acceptance only qnt goes back to
  // the config, and songKey is just passed in.
  tConfigAll copy{.qnt = config.qntData, .songKey = config.songKey};
  dlgConfigAll dialog(&copy, nullptr);
  if (runWidgetDialog(dialog) == QDialog::Accepted) config.qntData = copy.qnt;
}

void MainWindow::clearBuf() {
  ui_->file1Info->clear();
  ui_->resultInfo->clear();
  gTavirelCore.clear();
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->refreshAll(false);
  needsPreviewRebuild_ = true;
}

void MainWindow::currentIndexChangedCmbChordDisp(int idx) {
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->setChordDisplayMode(idx);
}

void MainWindow::currentIndexChangedCmbLabelDisp(int idx) {
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->setLabelDisplayMode(idx);
}

void MainWindow::onDoubleClicked_TblTrk(int row, int) {
  std::array<tConfigTrk, kTrackCount> records{};
  // With 5 tracks, records 0 to 4 are filled and the rest keep their initial values; with 20
  // tracks only the first 16 are loaded.
  const int tracks = std::min(kTrackCount, gTavirelCore.getTrkSize());
  for (int i = 0; i < tracks; ++i) gTavirelCore.getConfigTrk(i, records[static_cast<size_t>(i)]);
  dlgConfigTrk dialog(records.data(), static_cast<unsigned char>(row), nullptr);
  if (runWidgetDialog(dialog) != QDialog::Accepted) return;
  // Each loaded track is written back, not just the row that was double-clicked, because the
  // dialog was given the whole array.
  for (int i = 0; i < tracks; ++i) {
    const tConfigTrk& record = records[static_cast<size_t>(i)];
    gTavirelCore.setSmfInfoAtri(i, record.atri);
    gTavirelCore.setSmfInfoQntEnable(i, record.qnt.qntEnable);
    gTavirelCore.setSmfInfoQntLenIndex(i, static_cast<int>(record.qnt.qntLen));
    gTavirelCore.setSmfInfoQntSlitRatioIndex(i, record.qnt.qntSlitRatio);
    gTavirelCore.setSmfInfoQntOffsetRatioIndex(i, record.qnt.qntOffsetRatio);
  }
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->refreshTrackTable();
}

void MainWindow::onItemChanged_TblTrk(int row, int column, bool checked) {
  bool refresh = false;
  // Checking melody also changes the row's enable flag, so the table must be refreshed to show it;
  // unchecking touches the melody flag alone and does not enable the track again.
  if (column == kMelodyColumn) {
    gTavirelCore.setSmfInfoTrkMelo(row, checked);
    // A melody track is not an accompaniment source.
    if (checked) gTavirelCore.setSmfInfoTrkEnable(row, false);
    refresh = checked;
  } else if (column == kEnableColumn) {
    gTavirelCore.setSmfInfoTrkEnable(row, checked);
    // The comparison is exact: Ctrl alone counts, Ctrl with Shift does not. The melody flag is
    // then cleared as well, whether the box was checked or unchecked, and the table is refreshed.
    if (QGuiApplication::keyboardModifiers() == Qt::ControlModifier) {
      gTavirelCore.setSmfInfoTrkMelo(row, false);
      refresh = true;
    }
  }
  if (refresh && mainUiCtrl_ != nullptr) mainUiCtrl_->refreshTrackTable();
}
