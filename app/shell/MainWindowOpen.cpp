// Opening songs and projects: the files of a request, the opener of each kind, the views
// pointed at the new data, the recent files, and the progress display around it all.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>
#include <utility>

#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/shell/openedFileKinds.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr int kEditScreen = 1;
constexpr int kImportPage = 1;
constexpr int kProgressPage = 2;
constexpr int kStylePlayPage = 3;
constexpr int kDropKind = 1;
constexpr int kReanalysisKind = 2;
constexpr unsigned long kUseSectionAndPartMarkers = 0x600;

// What keeps a file of a request from opening.
enum class Refusal { kNone, kMissing, kNotRegular, kUnknownKind };

Refusal refusalOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return Refusal::kMissing;
  // A FIFO would hold the reader for ever, a folder or a device holds no song.
  if (!info.isFile()) return Refusal::kNotRegular;
  if (fileKindOf(path) == FileKind::kNone) return Refusal::kUnknownKind;
  return Refusal::kNone;
}

QString unknownKindText(const QString& fileName) {
  return QStringLiteral(
             "Cannot open \"%1\".\nOnly \".mid\", \".midi\", \".tvp\", \".tvpl\" and "
             "\".xml\" files can be opened.")
      .arg(fileName);
}

// Empty when a file of the request opens; else what to tell: the reason of the first
// file that is there, or that none is.
QString refusalOfRequest(const QList<QUrl>& urls) {
  QString told;
  QString firstMissing;
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    const Refusal refusal = refusalOf(path);
    if (refusal == Refusal::kNone) return {};
    if (refusal == Refusal::kMissing && firstMissing.isEmpty()) firstMissing = path;
    if (!told.isEmpty() || refusal == Refusal::kMissing) continue;
    const QString name = QFileInfo(path).fileName();
    told = refusal == Refusal::kUnknownKind
               ? unknownKindText(name)
               : QStringLiteral(
                     "Cannot open \"%1\".\nIt is a folder or a special file, not a song "
                     "or a project.")
                     .arg(name);
  }
  return told.isEmpty() ? MainWindow::fileNotFoundText(firstMissing) : told;
}

std::string yesOrNo(bool value) {
  return value ? "Yes" : "No";
}

// Clears the value and notifies exactly once, whether it was clear already or not.
template <typename Value>
void resetAndNotify(AreaSelectorViewModel& model, Value current,
                    void (AreaSelectorViewModel::*set)(Value),
                    void (AreaSelectorViewModel::*changed)()) {
  if (current == Value{}) {
    emit(model.*changed)();
  } else {
    (model.*set)(Value{});
  }
}

void showError(const QString& text) {
  showMessageDialog(AlertLevelError, "Tavirel", text, "OK", "OK");
}

}  // namespace

int MainWindow::openFilesWithConfirmation(int kind, const QList<QUrl>& urls) {
  const QList<QUrl> requested = kind == kDropKind ? urls : urls.mid(0, 1);
  // Refused before anything changes or is asked: reading a FIFO would block for ever, and a
  // request of nothing openable would otherwise ask, then fail.
  const QString refusal = refusalOfRequest(requested);
  if (!refusal.isEmpty()) {
    alertUser(AlertLevelError, refusal);
    return 0;
  }

  if ((kind == 0 || kind == kDropKind) && gTavirelCore.hasBufferForSaveProjectFile()) {
    show();
    raise();
    activateWindow();
    // Busy while asking too: drops, shortcuts and the menus wait for the answer.
    screenArrangement_.setUiStatus(1);
    const int answer = showMessageDialog(AlertLevelQuestion, "Tavirel",
                                         "The current editing data will be lost by this "
                                         "operation. Are you sure you want to continue?",
                                         "YES", "NO");
    screenArrangement_.setUiStatus(0);
    // Nothing was changed for the open yet: the screen stays as the user had it. Only a YES
    // replaces the work: a wait the application's exit ended answers nothing.
    if (answer != 0) return 0;
  }

  // The song player reads the loaded song: it stops before the song is replaced.
  const QString playerFile = playerController_.transportInfo()->filename();
  playerController_.clearTransportPosition();
  activateWindow();
  screenArrangement_.setUiStatus(1);
  beginOpenProgress();
  if (kind != kDropKind) {
    openFileCount_ = 1;
    openFileIndex_ = 0;
  }
  const bool opened = openUrls(requested);
  endOpenProgress(kind, opened);
  if (!opened && gTavirelCore.hasBufferForSaveProjectFile()) {
    playerController_.loadSong(playerFile, static_cast<int>(gTavirelCore.getSongLength()));
    // The range dragged in the piano roll comes back with the song, as its band still shows.
    const AreaSelectorViewModel& band = areaSelectorViewModel_;
    if (band.begTime() != band.endTime()) {
      playerController_.setSequencePlayArea(band.begTime(), band.endTime());
    }
  }
  screenArrangement_.setUiStatus(0);
  return opened ? 1 : 0;
}

// Every open and re-analysis shows its progress here, once it runs, from a count of 0: a drop
// used to show it before the question whether to drop the current work, which then stood
// over the last conversion's count.
void MainWindow::beginOpenProgress() {
  progressDisplayed_ = true;
  progressInfo_.setCurProgress(0);
  if (screenArrangement_.ftMode() == kEditScreen) {
    screenArrangement_.setProperty("showEditViewProgress", true);
    return;
  }
  screenArrangement_.setEasyPageNo(kProgressPage);
  screenArrangement_.setFtMode(0);
}

void MainWindow::endOpenProgress(int kind, bool opened) {
  progressDisplayed_ = false;
  if (screenArrangement_.ftMode() == kEditScreen) {
    screenArrangement_.setProperty("showEditViewProgress", false);
  } else {
    // A failed open has put back what was loaded, if anything: the screen shows that.
    const bool shown = opened || gTavirelCore.hasBufferForSaveProjectFile();
    screenArrangement_.setEasyPageNo(shown ? kStylePlayPage : kImportPage);
  }
  enableSaveActions();
  // A parameter popup speaks of the data that was there before.
  closeDetailParameterWindow();
  if (!opened) return;
  refreshWidgetEditor();
  // An opened file starts a new history; a re-analysis continues the old one.
  if (kind != kReanalysisKind) undoStack_.clear();
}

void MainWindow::enableSaveActions() {
  const bool loaded = gTavirelCore.hasBufferForSaveProjectFile();
  for (const char* name :
       {"actionSaveXmlZlibProject", "actionSave_Style_File", "actionSave_Style_File_as_QLFGE",
        "actionSave_Style_File_as_QLF", "actionOpen_Detail_Edit_Window"}) {
    if (auto* action = formChild<QAction>(name)) action->setEnabled(loaded);
  }
}

bool MainWindow::openUrls(const QList<QUrl>& urls) {
  QStringList accepted;
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    if (refusalOf(path) == Refusal::kNone) accepted.append(path);
  }
  // Only files of this request are opened; an earlier request's list stays for display.
  if (accepted.isEmpty()) return false;

  // Any step of the open may fail, the analysis included: what the user had is held aside
  // and comes back whole.
  const QStringList previousFiles = currentFilePaths_;
  const QString previousFileField = formText("file1Info");
  const u8 previousOrigin = gTavirelCore.getOriginMode();
  std::unique_ptr<calvento> previous = gTavirelCore.takeDocument();
  currentFilePaths_ = accepted;
  showFileNames(currentFilePaths_);

  const QString path = accepted.first();
  int result = 0;
  switch (fileKindOf(path)) {
    case FileKind::kCompressedProject:
      result = openXmlZlibPrj(path);
      break;
    case FileKind::kXmlProject:
      result = openXmlPrj(path);
      break;
    default:
      result = openSmf(path);
      break;
  }
  if (result != 0) {
    gTavirelCore.putBackDocument(std::move(previous));
    setOriginMode(previousOrigin);
    currentFilePaths_ = previousFiles;
    setFormText("file1Info", previousFileField);
    return false;
  }
  resetViewsForFile(QFileInfo(path).fileName(), static_cast<int>(gTavirelCore.getSongLength()));
  addRecentFile(path);
  return true;
}

void MainWindow::showFileNames(const QStringList& paths) {
  QStringList names;
  for (const QString& path : paths) names.append(QFileInfo(path).fileName());
  setFormText("file1Info", names.join(QStringLiteral(", ")));
}

void MainWindow::setOriginMode(u8 mode) {
  gTavirelCore.setOriginMode(mode);
  if (auto* origin = formChild<QComboBox>("cmbOrientedMode")) origin->setCurrentIndex(mode);
}

int MainWindow::openSmf(const QString& path) {
  setOriginMode(0);
  const int result = openSmfFile(path.toStdWString().c_str());
  if (result != 0) {
    showError(QString::fromStdString(gTavirelCore.getStrErr()));
    return result;
  }
  setFormText("file1Info", path);
  storeFileFolder(path);

  unsigned long flags = 0;
  if (appPreference_.useSectionPartMarker()) {
    const bool sectionMarkers = gTavirelCore.isSectionMarkerExist();
    const bool partMarkers = gTavirelCore.isPartMarkerExist();
    if ((sectionMarkers || partMarkers) &&
        showMessageDialog(AlertLevelQuestion, "Tavirel",
                          "Do you use MIDI Song Information\nto assign Section/Part?", "Yes",
                          "No") == 0) {
      flags = kUseSectionAndPartMarkers;
      ::logUsageEvent("section_part_marker", {"Method", "SectionMarker", "PartMarker"},
                      {"MainWindow::openSmf", yesOrNo(sectionMarkers), yesOrNo(partMarkers)});
    }
  }
  // Checked from the start; until the form is there every song is analysed.
  const auto* analyze = formChild<QCheckBox>("chkOpenAndAnalyze");
  if (analyze == nullptr || analyze->isChecked()) {
    const int analysed = static_cast<int>(gTavirelCore.analyzeSmf(flags, true));
    if (analysed != 0) {
      showError(QStringLiteral("error in analyzing process"));
      return analysed;
    }
  }
  refreshAfterContentChange();
  ::logUsageEvent("smf_load", {"Method", "FileName"},
                  {"MainWindow::openSmf", QUrl::fromLocalFile(path).fileName().toStdString()});
  return 0;
}

QString MainWindow::fileNotFoundText(const QString& path) {
  return textNamingFile(path, QStringLiteral("File not found!."));
}

QString MainWindow::textNamingFile(const QString& path, const QString& text) {
  return QString::fromStdString(calvento::textNamingFile(path.toStdWString(), text.toStdString()));
}

QString MainWindow::projectOpenErrorText(const QString& path) {
  const std::string text = gTavirelCore.getStrErr();
  return text.empty() ? textNamingFile(path, QStringLiteral("open project file failed!"))
                      : QString::fromStdString(text);
}

int MainWindow::openXmlZlibPrj(const QString& path) {
  return openProjectWith(path, true);
}

int MainWindow::openXmlPrj(const QString& path) {
  return openProjectWith(path, false);
}

int MainWindow::openProjectWith(const QString& path, bool compressed) {
  if (path.isEmpty()) {
    showError(QStringLiteral("file not found!"));
    return -1;
  }
  int mode = -1;
  const std::wstring wide = path.toStdWString();
  const int result = static_cast<int>(compressed ? gModelModeMngr.openXmlZlibProject(wide, mode)
                                                 : gModelModeMngr.openXmlProject(wide, mode));
  if (result != 0 || mode < 0) {
    showError(projectOpenErrorText(path));
    return result;
  }
  updateActionModelMode(gModelModeMngr.currentMode);
  currentFilePaths_.clear();
  setFormText("file1Info", path + " (" + QString::fromStdWString(gTavirelCore.getFileName()) + ")");
  storeFileFolder(path);
  if (compressed) {
    ::logUsageEvent("project_load", {"Method", "FileName", "ModelMode"},
                    {"MainWindow::openXmlZlibPrj", QFileInfo(path).fileName().toStdString(),
                     mode == kModelModeTra ? "TRA" : "TRB"});
  }
  return 0;
}

void MainWindow::resetViewsForFile(const QString& fileName, int songLength) {
  positionConverter_.update();
  sectionViewModel_.update(gTavirelCore.findValidSectionByMaxSectionOrder());
  refreshEditViewsForFile();
  playerController_.loadSong(fileName, songLength);
  const int tempo = gTavirelCore.getTempoMainA();
  if (tempo != sectionPlayInfo_.tempo()) sectionPlayInfo_.setTempo(tempo);
  // Each selector value notifies even when it was 0 already: the views redraw their band.
  AreaSelectorViewModel& area = areaSelectorViewModel_;
  resetAndNotify(area, area.begTime(), &AreaSelectorViewModel::setBegTime,
                 &AreaSelectorViewModel::begTimeChanged);
  resetAndNotify(area, area.endTime(), &AreaSelectorViewModel::setEndTime,
                 &AreaSelectorViewModel::endTimeChanged);
  resetAndNotify(area, area.orgBegTime(), &AreaSelectorViewModel::setOrgBegTime,
                 &AreaSelectorViewModel::orgBegTimeChanged);
  resetAndNotify(area, area.orgEndTime(), &AreaSelectorViewModel::setOrgEndTime,
                 &AreaSelectorViewModel::orgEndTimeChanged);
  resetAndNotify(area, area.sectionEditLabelVisible(),
                 &AreaSelectorViewModel::setSectionEditLabelVisible,
                 &AreaSelectorViewModel::sectionEditLabelVisibleChanged);
  screenArrangement_.setSetctionSelectPanelVisible(false);
  emit screenArrangement_.setctionSelectPanelVisibleChanged();
  LF_Smf_SetSongLength(songLength);
  LF_Smf_SetPlayPosition(0);
}

void MainWindow::addRecentFile(const QString& path) {
  std::erase(recentFilePaths_, path);
  recentFilePaths_.insert(recentFilePaths_.begin(), path);
  if (recentFilePaths_.size() > kMaxRecentFiles) recentFilePaths_.resize(kMaxRecentFiles);
  CalventoSettings().setStringArray(QStringLiteral("recent_filepath_array"), recentFilePaths_);
  updateRecentFilesMenu();
}

void MainWindow::onActionRecentlyFileGroupTriggered(QAction* paction) {
  bool isNumber = false;
  int index = paction->objectName().toInt(&isNumber, 10);
  if (!isNumber) index = 0;
  // A name outside the list cannot come from the menu, but it must not read past it.
  if (index < 0 || static_cast<size_t>(index) >= recentFilePaths_.size()) return;
  openFilesWithConfirmation(0, {QUrl::fromLocalFile(recentFilePaths_[static_cast<size_t>(index)])});
}

void MainWindow::slotFileURLs(QVariant inFileURLs) {
  qCDebug(shellLog) << inFileURLs;
  openFileCount_ = 1;
  openFilesWithConfirmation(kDropKind, inFileURLs.value<QList<QUrl>>());
}

void MainWindow::slotRefuseFileURLs(QVariant inFileURLs) {
  const auto urls = inFileURLs.value<QList<QUrl>>();
  for (const QUrl& url : urls) {
    ::logUsageEvent("any_file_load", {"Method", "FileName"},
                    {"MainWindow::slotRefuseFileURLs", url.fileName().toStdString()});
  }
  if (!urls.isEmpty()) alertUser(AlertLevelError, unknownKindText(urls.first().fileName()));
}

// The re-analysis lets the event loop draw its progress: the window is busy meanwhile, as
// during an open, so no drop, shortcut or menu starts other work inside it. Its end also comes
// with every undo and redo of its step, which marked nothing.
void MainWindow::slotStartReanalyze() {
  if (!reanalysisBusy_) screenArrangement_.setUiStatus(1);
  reanalysisBusy_ = true;
  beginOpenProgress();
}

void MainWindow::slotFinishReanalyze() {
  endOpenProgress(kReanalysisKind, true);
  if (reanalysisBusy_) screenArrangement_.setUiStatus(0);
  reanalysisBusy_ = false;
  sectionViewModel_.update(gTavirelCore.findValidSectionByMaxSectionOrder());
  sectionLabelViewModel_.updateAfterReanalyze();
  screenArrangement_.setSetctionSelectPanelVisible(false);
  emit screenArrangement_.setctionSelectPanelVisibleChanged();
  for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
    playerController_.setStyleVolume(part, gTavirelCore.getStyleVolume(static_cast<u8>(part)),
                                     true);
  }
  if (detailEditWindow_) detailEditWindow_->updateAll();
  closeDetailParameterWindow();
}
