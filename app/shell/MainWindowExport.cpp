// Files the window writes for other programs: the style, the style's sequence (and its way
// back in), and the marker template song kept in the resources.

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "app/playback/SongTransport.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/project/StagedFile.h"

namespace {

// An embedded Qt resource path, as the leading :/ shows, so it is read through QFile and needs no
// file on disk.
const QString kMarkerTemplateResource = QStringLiteral(":/mid/MarkerTemplate.mid");

// Through a file beside the target, renamed over it only when the whole write succeeded.
bool writeWholeFile(const QString& path, const QByteArray& bytes) {
  // A path that cannot be converted ends here, before a file is made.
  const std::optional<std::string> target = utf8Path(path.toStdWString());
  if (!target) return false;
  StagedFile file(*target);
  return file.isOpen() && file.write(bytes.constData(), static_cast<size_t>(bytes.size())) &&
         file.commit();
}

}  // namespace

void MainWindow::releasedBtnExportSTY() {
  // The check runs before a path is asked for, and has already told the user why when it refuses.
  if (refusesStyleExport()) return;
  exportStyleToFile(
      tr("Save STY"),
      [](const QString& path) { return exportStyFile(path.toStdWString().c_str()); },
      "MainWindow call releasedBtnExportSTY");
}

// The user's six sections stay the engine's choice for later two-variation builds, also when
// the file dialog is then cancelled.
void MainWindow::onActionSaveStyAsQlf1_0() {
  variConverterInfoLst list;
  if (!chooseSixSections(list)) return;
  gTavirelCore.setVariConvInfo(list);
  if (refusesStyleExport()) return;
  // The lambda borrows list by reference, which holds because exportStyleToFile calls write before
  // it returns.
  exportStyleToFile(
      tr("Save STY as QLF"),
      [&list](const QString& path) {
        return exportStyFileQlf1_0(path.toStdWString().c_str(), list);
      },
      "MainWindow call releasedBtnExportStyAsQlf1_0");
}

// More than a query: it stops the players and shows the alert itself, so on true the caller just
// returns. Two cases refuse: getStyleSectionAreas fails for the core's data, or the model mode is
// TRA and Main and Fill sections share a channel in the way the message describes.
bool MainWindow::refusesStyleExport() {
  stopPlayersForFileDialog();
  if (!getStyleSectionAreas(gTavirelCore)) {
    alertUser(AlertLevelError,
              QStringLiteral("The current data cannot be saved to a Style file, since it does "
                             "not contain any Main sections."));
    return true;
  }
  // The channel clash matters in TRA mode only; in other modes the same assignment does not stop
  // the export.
  if (gModelModeMngr.isTra() && gTavirelCore.hasCrossAssignMainFill()) {
    alertUser(AlertLevelError,
              QStringLiteral("This Part cannot be assigned. \nFor this selected format mode, "
                             "Rhythm Parts of Fill Sections and non-Rhythm Parts of Main "
                             "Sections cannot be assigned to the same Channel."));
    return true;
  }
  return false;
}

// Common tail of both style exports. write does the saving and returns 0 for success; any other
// value makes the core's error text appear. method is only the name recorded in the usage log.
void MainWindow::exportStyleToFile(const QString& caption,
                                   const std::function<int(const QString&)>& write,
                                   const char* method) {
  const QString path = chooseFile({FileDialogKind::kSave, this, caption, storedFileFolder(),
                                   tr("Style File (*.sty)"), QStringLiteral("sty")});
  // Cancelling is silent here, unlike in the SEQ methods, where an empty path raises an alert.
  if (path.isEmpty() || !checkPathLength(path)) return;
  if (write(path) != 0) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return;
  }
  // The stored folder, the notice and the usage event all follow a successful write, so a failed
  // one leaves no trace of them.
  storeFileFolder(path);
  alertUser(AlertLevelNotice, QStringLiteral("Save to Computer completed."));
  logUsageEventWithText("style_file_export_to_computer", "Method", method);
}

void MainWindow::releasedBtnExportSEQ() {
  // A playing song goes on: the sequence is the style's, not the song's.
  const QString path =
      chooseFile({FileDialogKind::kSave, this, tr("Export SMF"), storedFileFolder(),
                  tr("SMF (*.mid);;All Files (*)"), QStringLiteral("mid")});
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not Found! or canceled."));
    return;
  }
  if (!checkPathLength(path)) return;
  if (failed(gTavirelCore.exportSEQ(path.toStdWString()))) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return;
  }
  storeFileFolder(path);
}

void MainWindow::releasedBtnImportSEQ() {
  stopPlayersForFileDialog();
  const QString path = chooseFile({FileDialogKind::kOpen, this, tr("Import SMF"),
                                   storedFileFolder(), tr("SMF (*.mid);;All Files (*)")});
  if (path.isEmpty()) {
    alertUser(AlertLevelError, QStringLiteral("file not Found! or canceled."));
    return;
  }
  if (failed(gTavirelCore.importSEQ(path.toStdWString()))) {
    alertUser(AlertLevelError, QString::fromStdString(gTavirelCore.getStrErr()));
    return;
  }
  storeFileFolder(path);
  // The import changed the core's content, so the window must be brought up to date; a failed or
  // cancelled import returns earlier and skips this.
  refreshAfterContentChange();
}

void MainWindow::onActionExportMarkerTemplate() {
  // The template is read before the dialog opens, so a missing resource is reported without first
  // asking for a path.
  QFile resource(kMarkerTemplateResource);
  if (!resource.open(QIODevice::ReadOnly)) {
    alertUser(AlertLevelError, QStringLiteral("Template file not found."));
    return;
  }
  const QByteArray bytes = resource.readAll();
  resource.close();
  // A relative proposed name: the dialog starts in the process's folder, not the stored one.
  const QString path = chooseFile({FileDialogKind::kSave, nullptr, QStringLiteral("Save File As"),
                                   QStringLiteral("MarkerTemplate.mid"),
                                   QStringLiteral("MIDI Files (*.mid);"), QStringLiteral("mid")});
  if (path.isEmpty() || !checkPathLength(path)) return;
  // Cleared so that an error left by an earlier call cannot appear in the message below.
  errno = 0;
  if (!writeWholeFile(path, bytes)) {
    const QString text = QStringLiteral("Cannot open new file for writing: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)));
    alertUser(AlertLevelError, text);
    return;
  }
  alertUser(AlertLevelNotice, QStringLiteral("Export Marker Template completed."));
  logUsageEventWithText("marker_template_export", "Method",
                        "MainWindow::onActionSaveMarkerTemplate");
}
