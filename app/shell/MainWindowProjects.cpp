// Projects from the menus: the six open and save actions, the one save dialog of the user's
// project file that the menu and both prompts share, the prompts before a data-format change
// and before quitting, and the window's one road to a file dialog.

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "app/playback/SongTransport.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/openedFileKinds.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "ui_mainwindow.h"

namespace {

// Takes each project open and save from a chosen path to the core and tells the user how it ended.
// An action stops the players, then gets its path from chooseFile, which asks an installed chooser
// or the system dialog. Opens continue in openFilesWithConfirmation or openOldProject; saves check
// suffix and path length before the core writes. The saves and the old-format open store the
// folder only after success. Both prompts rely on the boolean of saveProjectWithDialog, so a
// cancelled or failed save also stops the mode change or the quit.
enum SaveAnswer { kAnswerSave = 0, kAnswerDontSave = 1, kAnswerCancel = 2 };

// The order must match SaveAnswer: the dialog's result is compared with those values, and
// kSaveAnswers[kAnswerSave] names the default button.
const QStringList kSaveAnswers = {QStringLiteral("Save"), QStringLiteral("Don't Save"),
                                  QStringLiteral("Cancel")};

// Both branches return an empty string when the user cancels, which is what the callers test for.
QString askWithSystemDialog(const MainWindow::FileRequest& request) {
  if (request.kind == MainWindow::FileDialogKind::kOpen) {
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder,
                                        request.filter);
  }
  // The dialog itself adds the suffix, so its question before overwriting names the file
  // that is written.
  QFileDialog dialog(request.parent, request.caption, request.folder, request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) yields an empty string for an empty list, where plain indexing would be out of range.
  return dialog.selectedFiles().value(0);
}

// The file dialog's own rule: a name with any dot in it is left as typed.
QString withDefaultSuffix(const QString& path, const QString& suffix) {
  // With suffix "xml", "/a.b/song" becomes "/a.b/song.xml", since only the file name is searched
  // for a dot; "song.v2" stays and is later refused by checkProjectSuffix. An empty path must stay
  // empty, or a cancel would turn into a file named ".xml". Open requests carry no suffix and pass
  // unchanged.
  if (path.isEmpty() || suffix.isEmpty() || QFileInfo(path).fileName().contains(u'.')) {
    return path;
  }
  return path + u'.' + suffix;
}

// The menu save and the save before a mode change both send this same text, so the log does not
// tell them apart.
void logProjectSave() {
  logUsageEventWithText("project_save", "Method", "MainWindow::onActionSaveXmlZlibProject");
}

}  // namespace

// Hands back the chooser it replaces so that a caller can restore it; setting an empty one brings
// back the system dialog.
MainWindow::FileChooser MainWindow::setFileChooser(FileChooser chooser) {
  FileChooser replaced = std::move(fileChooser_);
  fileChooser_ = std::move(chooser);
  return replaced;
}

QString MainWindow::chooseFile(const FileRequest& request) {
  // Completing the suffix here lets an installed chooser return a bare name and still reach the
  // same checks as the system dialog's result.
  return withDefaultSuffix(fileChooser_ ? fileChooser_(request) : askWithSystemDialog(request),
                           request.defaultSuffix);
}

QString MainWindow::storedFileFolder() {
  QString folder;
  CalventoSettings().getString(QStringLiteral("file_path"), &folder);
  return folder;
}

void MainWindow::storeFileFolder(const QString& path) {
  // Only the folder is kept: "/music/demo/song.tvp" stores "/music/demo", where the next dialog
  // starts.
  CalventoSettings().setString(QStringLiteral("file_path"), QFileInfo(path).path());
}

void MainWindow::alertUser(int level, const QString& text) {
  show();
  raise();
  activateWindow();
  showMessageDialog(level, QStringLiteral("Tavirel"), text, QStringLiteral("OK"),
                    QStringLiteral("OK"));
}

int MainWindow::showChoiceDialog(int level, const QString& title, const QString& message,
                                 const QStringList& buttons, const QString& defaultButton) {
  show();
  raise();
  activateWindow();
  // The captions keep the order of the buttons, so callers can read the returned number as a
  // position in the list they passed.
  std::vector<QByteArray> captions;
  for (const QString& button : buttons) captions.push_back(button.toUtf8());
  return static_cast<int>(showQmlAlertDialog(static_cast<AlertLevel>(level), title.toUtf8(),
                                             message.toUtf8(), captions, defaultButton.toUtf8()));
}

// Runs before the dialog opens, so playback ends even if the user then cancels, and nothing here
// resumes it.
void MainWindow::stopPlayersForFileDialog() {
  LF_Smf_Stop();
  playerController_.stylePlayStop();
}

void MainWindow::connectFileActions() {
  connect(ui_->actionOpenXmlZlibProject, &QAction::triggered, this,
          &MainWindow::onActionOpenXmlZlibProject);
  connect(ui_->actionSaveXmlZlibProject, &QAction::triggered, this,
          &MainWindow::onActionSaveXmlZlibProject);
  connect(ui_->actionOpenXmlProject, &QAction::triggered, this,
          &MainWindow::onActionOpenXmlProject);
  connect(ui_->actionSaveXmlProject, &QAction::triggered, this,
          &MainWindow::onActionSaveXmlProject);
  connect(ui_->actionOpenProject, &QAction::triggered, this, &MainWindow::onActionOpenProject);
  connect(ui_->actionSaveProject, &QAction::triggered, this, &MainWindow::onActionSaveProject);
  // Two menu entries, the export button and the QML signal below share one export slot; a change
  // to it reaches all of them.
  connect(ui_->actionSave_Style_File, &QAction::triggered, this, &MainWindow::releasedBtnExportSTY);
  connect(ui_->actionSave_Style_File_as_QLFGE, &QAction::triggered, this,
          &MainWindow::releasedBtnExportSTY);
  connect(ui_->actionExportMarkerTemplate, &QAction::triggered, this,
          &MainWindow::onActionExportMarkerTemplate);
  connect(ui_->btnExportSTY, &QPushButton::released, this, &MainWindow::releasedBtnExportSTY);
  connect(ui_->btnExportSEQ, &QPushButton::released, this, &MainWindow::releasedBtnExportSEQ);
  connect(ui_->btnImportSEQ, &QPushButton::released, this, &MainWindow::releasedBtnImportSEQ);
  if (qmlRoot_ != nullptr) {
    // The QML root's signal is not known at compile time, so the connection goes by name: renaming
    // either side still compiles and fails only at run time.
    connect(qmlRoot_, SIGNAL(exportStyleToComputer()), this, SLOT(releasedBtnExportSTY()));
  }
}

void MainWindow::onActionOpenXmlZlibProject() {
  stopPlayersForFileDialog();
  const QString filter = gModelModeMngr.isTra() ? tr("Tavirel Project File (*.tvpl);;All Files (*)")
                                                : tr("Tavirel Project File (*.tvp);;All Files (*)");
  const QString path =
      chooseFile({FileDialogKind::kOpen, this, tr("Open Project"), storedFileFolder(), filter});
  openChosenProject(path, false);
}

void MainWindow::onActionOpenXmlProject() {
  stopPlayersForFileDialog();
  const QString path = chooseFile({FileDialogKind::kOpen, this, tr("Open Project"),
                                   storedFileFolder(), tr("Project File (*.xml);;All Files (*)")});
  openChosenProject(path, true);
}

// An empty path means a cancel, which the compressed open passes over in silence and the XML open
// reports. A path that does not exist is reported for both before any open begins.
void MainWindow::openChosenProject(const QString& path, bool alertWhenCancelled) {
  if (path.isEmpty()) {
    if (alertWhenCancelled)
      alertUser(AlertLevelError, QStringLiteral("file not Found! or canceled."));
    return;
  }
  if (!QFileInfo::exists(path)) {
    alertUser(AlertLevelError, fileNotFoundText(path));
    return;
  }
  openFilesWithConfirmation(0, {QUrl::fromLocalFile(path)});
  // Set without looking at how the open ended; the next section chosen while the sequencer is
  // stopped then rebuilds the preview in the modes up to kPlayModeAuto.
  needsPreviewRebuild_ = true;
}

void MainWindow::onActionOpenProject() {
  stopPlayersForFileDialog();
  const QString path =
      chooseFile({FileDialogKind::kOpen, this, tr("Open old Project"), storedFileFolder(),
                  tr("old Project File (*.tvp);;All Files (*)")});
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not Found! or canceled."));
    return;
  }
  openOldProject(path);
  // Kept also after a failed open, so the file field names what was tried.
  currentFilePaths_.clear();
  // Must come after openOldProject, which empties this list when it succeeds.
  currentFilePaths_.append(path);
  needsPreviewRebuild_ = true;
}

// Returns 0 on success, -1 for an empty path and otherwise the manager's own code. It alerts the
// user itself, so a caller need not report the failure again.
int MainWindow::openOldProject(const QString& path) {
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not found!"));
    return -1;
  }
  // The older format holds no model mode: the manager leaves the mode as it was and the -1
  // stays, so only the code tells a failed open.
  int mode = -1;
  const int result = static_cast<int>(gModelModeMngr.openProject(path.toStdWString(), mode));
  // A failed open keeps what was loaded, and the screen showing it.
  if (result != 0) {
    alertUser(AlertLevelError, projectOpenErrorText(path));
    return result;
  }
  updateActionModelMode(gModelModeMngr.currentMode);
  currentFilePaths_.clear();
  // completeBaseName drops only the last suffix: project "/p/old.tvp" with song "My.Song.mid"
  // shows as "/p/old.tvp (My.Song)".
  const QString song =
      QFileInfo(QString::fromStdWString(gTavirelCore.getFileName())).completeBaseName();
  setFormText("file1Info", path + " (" + song + ")");
  storeFileFolder(path);
  return 0;
}

void MainWindow::onActionSaveXmlProject() {
  saveProjectAs(
      tr("Save Project"), tr("Calvento project file (*.xml);;All Files (*)"), QStringLiteral("xml"),
      [](const std::wstring& path) { return static_cast<int>(gTavirelCore.saveXmlProject(path)); });
}

void MainWindow::onActionSaveProject() {
  saveProjectAs(tr("Save old Project"), tr("Calvento old project file (*.tvp);;All Files (*)"),
                QStringLiteral("tvp"), [](const std::wstring& path) {
                  return static_cast<int>(gTavirelCore.saveProject(path));
                });
}

// Shared by the XML and the old-format save, which differ in texts, suffix and the core call in
// save; that call must return 0 for success. The one suffix is both the dialog's default and the
// only ending accepted.
void MainWindow::saveProjectAs(const QString& caption, const QString& filter, const QString& suffix,
                               const std::function<int(const std::wstring&)>& save) {
  stopPlayersForFileDialog();
  const QString path =
      chooseFile({FileDialogKind::kSave, this, caption, storedFileFolder(), filter, suffix});
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not found!"));
    return;
  }
  // The first check that fails has already alerted, and the second is then skipped, so one message
  // appears. A path of 255 characters passes; one of 256 is refused.
  if (!checkProjectSuffix(path, {suffix}) || !checkPathLength(path)) return;
  if (save(path.toStdWString()) != 0) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return;
  }
  storeFileFolder(path);
}

void MainWindow::onActionSaveXmlZlibProject() {
  saveProjectWithDialog();
  // Logged whatever the dialog ended in: the user asked for a save.
  logProjectSave();
}

// True only once the file is written. A cancel returns false silently; a refused name or a failed
// save returns false after its own alert.
bool MainWindow::saveProjectWithDialog() {
  stopPlayersForFileDialog();
  const bool tra = gModelModeMngr.isTra();
  const QString filter =
      tra ? tr("Tavirel Project File (*.tvpl)") : tr("Tavirel Project File (*.tvp)");
  // The mode's suffix first; the open reads the other as the same form.
  QStringList suffixes = suffixesOf(FileKind::kCompressedProject);
  // In the tra mode a list of tvp, tvpl becomes tvpl, tvp, and suffixes[0] is then the dialog's
  // default. The mode's suffix has to be in the list, as indexOf would otherwise give move the
  // index -1.
  suffixes.move(suffixes.indexOf(tra ? QStringLiteral("tvpl") : QStringLiteral("tvp")), 0);
  const QString path = chooseFile(
      {FileDialogKind::kSave, this, tr("Save Project"), storedFileFolder(), filter, suffixes[0]});
  if (path.isEmpty() || !checkProjectSuffix(path, suffixes) || !checkPathLength(path)) {
    return false;
  }
  // The facade writes beside the file and renames: a failed save leaves the old one whole.
  if (failed(gTavirelCore.saveXmlZlibProject(path.toStdWString()))) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return false;
  }
  storeFileFolder(path);
  addRecentFile(path);
  alertUser(AlertLevelNotice, QStringLiteral("Save Project completed."));
  return true;
}

// Only the last suffix counts, in either case: "Song.TVP" passes for tvp, while "song.tvp.bak" is
// refused.
bool MainWindow::checkProjectSuffix(const QString& path, const QStringList& suffixes) {
  // The open tells a project's form by its suffix: a save under another one said it completed
  // over a file that no open read again.
  if (suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) return true;
  QStringList quoted;
  for (const QString& suffix : suffixes) quoted.append(QStringLiteral("\".%1\"").arg(suffix));
  alertUser(AlertLevelError,
            textNamingFile(path, QStringLiteral("the name must end in %1 for the project to open "
                                                "again: save project file failed!")
                                     .arg(quoted.join(QStringLiteral(" or ")))));
  return false;
}

// True lets the mode change go ahead, without a question when the core has nothing to save. An
// answer other than Save or Don't Save gives false.
bool MainWindow::confirmSaveBeforeModeChange() {
  if (!gTavirelCore.hasBufferForSaveProjectFile()) return true;
  const int answer = showChoiceDialog(
      AlertLevelQuestion, QStringLiteral("Tavirel"),
      QStringLiteral("Current data will be converted, yet some may be lost in changing the Data "
                     "Format.\nSave before changing the mode (to keep the latest in current "
                     "format)?"),
      kSaveAnswers, kSaveAnswers[kAnswerSave]);
  if (answer == kAnswerSave) {
    // Leaves before the log line, so this road logs completed saves only, unlike the menu action.
    if (!saveProjectWithDialog()) return false;
    logProjectSave();
    return true;
  }
  return answer == kAnswerDontSave;
}

// With nothing to save the event stays as the caller set it; closeEvent accepts it beforehand, so
// the window closes unasked.
void MainWindow::confirmSaveBeforeQuit(QCloseEvent* event) {
  if (!gTavirelCore.hasBufferForSaveProjectFile()) return;
  const int answer = showChoiceDialog(
      AlertLevelQuestion, QStringLiteral("Tavirel"),
      QStringLiteral("Do you want to save the current data to a project file before quitting?"),
      kSaveAnswers, kSaveAnswers[kAnswerSave]);
  // A save that was asked for but not finished counts as a cancel; quitting then would lose the
  // data the user wanted to keep.
  if (answer == kAnswerCancel || (answer == kAnswerSave && !saveProjectWithDialog())) {
    event->ignore();
    return;
  }
  event->accept();
}
