#pragma once

#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUndoStack>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/detail/ChordPaletteWindow.h"
#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/detail/ReanalyzeSettingWindow.h"
#include "app/device/CrossThreadCalls.h"
#include "app/playback/PlayerController.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "app/playback/TavirelPlaybackCore.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/DetailWindowsIF.h"
#include "app/qml/DragAnswerRelay.h"
#include "app/qml/HeldKeyGuard.h"
#include "app/qml/MarkerViewModel.h"
#include "app/qml/MessageDialog.h"
#include "app/qml/PartPanelViewModel.h"
#include "app/qml/PianoRollViewModel.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/ProgressInfo.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionPlayInfo.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/StyleBeatEditorViewModel.h"
#include "app/qml/TrackInfoViewModel.h"
#include "app/qml/WindowPlaceTracker.h"
#include "app/qml/modelModeEditor.h"
#include "app/shell/AppPreference.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/DeferredIntWrites.h"
#include "app/shell/EngineCallbackRegistration.h"
#include "app/shell/FileTransferWindow.h"
#include "app/shell/LatestVersionGetter.h"
#include "app/shell/MainWindowHooks.h"
#include "app/shell/MidiDeviceConnectionDialog.h"
#include "app/shell/MidiDeviceWindow.h"
#include "app/shell/ModelModeOfManager.h"
#include "app/shell/SectionEditUsageLog.h"
#include "app/shell/SettingsFileInts.h"
#include "app/shell/ShortCutConnector.h"
#include "app/shell/ShortCutReceiver.h"
#include "app/shell/UpdateNotificationDialogModel.h"
#include "app/shell/coreInterface.h"
#include "core/model/result.h"

class CSecInfo;
class MidiEvent;
class QDialog;
class QMimeData;
class TavirelCore;
class QAction;
class QQmlContext;
class QCloseEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;
class QScreen;
class QWindow;
class WClickedLabel;
class ChordPalette;
class QQuickWidget;
class mainUiCtrl;
class variConverterInfoLst;
namespace Ui {
class MainWindow;
}

// The application's one top-level window: a QML scene in a quick widget, the view models it
// shows, built in member order with their cross-references, and the playback objects that
// reach the user interface through it. UI thread only.
class MainWindow : public QMainWindow,
                   public ScreenArrangement::Notification,
                   public DetailWindowsIF,
                   public PlayerViewsIF,
                   public PlayerWindowIF {
  Q_OBJECT

 public:
  static constexpr const char* kQmlSource = "qrc:/qml/main_2.qml";
  static constexpr int kUndoLimit = 50;

  // arguments: the command line, program name first; the rest are files to open.
  explicit MainWindow(const QStringList& arguments = QCoreApplication::arguments());
  ~MainWindow() override;

  QQuickWidget* quickWidget() const;
  // The QML root, "mainview"; null when the scene lacks it.
  QObject* qmlRoot() const { return qmlRoot_; }
  const QStringList& pendingOpenPaths() const { return pendingOpenPaths_; }
  QUndoStack& undoStack() { return undoStack_; }
  PositionConverter& positionConverter() { return positionConverter_; }
  SectionViewModel& sectionViewModel() { return sectionViewModel_; }
  SectionPlayInfo& sectionPlayInfo() { return sectionPlayInfo_; }
  ProgressInfo& progressInfo() { return progressInfo_; }
  AreaSelectorViewModel& areaSelectorViewModel() { return areaSelectorViewModel_; }
  ScreenArrangement& screenArrangement() { return screenArrangement_; }
  PlayerController& playerController() { return playerController_; }
  AppPreference& appPreference() { return appPreference_; }

  // ScreenArrangement::Notification: the menus work only while no panel or task holds the UI.
  void notifyUiStatus(int uiStatus) override;
  MainWindowPlace mainWindowPlace() const override;
  QMargins separateWindowFrame(const QString& objectName) const override;

  // PlayerViewsIF
  QString positionText(int tick) override;
  int playSectionNo() override;
  int sectionStartTick(int section) override;

  // --- Timer, engine callbacks and opening files (MainWindowTimer.cpp, MainWindowOpen.cpp) ---
  // Every open passes here. kind 0 opens the first URL only, 1 (drops) the whole list; asks
  // before loaded work is replaced, but only for a request with a file that can be opened.
  // 0 when declined, refused or failed; a failed open keeps what was loaded.
  int openFilesWithConfirmation(int kind, const QList<QUrl>& urls);
  // False, after telling the user, for a save path too long for the file system.
  bool checkPathLength(const QString& path);
  void processPendingOpenFiles();
  // The conversion core's step count, scaled to the files of a multi-file request.
  void setProgress(int current, int steps);
  // A step of the core's work on this thread: shown, and while an open or a re-analysis shows
  // its progress, the views repaint by running events with the core still locked.
  void showCoreProgress(int current, int steps);
  // True while those events run. Whatever would take the engine wrapper's lock or read the
  // half-changed core is then held and run, in order, by the first timer tick after the work:
  // the wrapper's lock comes before the core's and is never taken under it.
  bool insideCoreWork() const { return coreWorkEventDepth_ > 0; }
  bool holdDuringCoreWork(std::function<void()> work);
  void onChordChanged();
  const QStringList& currentFilePaths() const { return currentFilePaths_; }
  const std::vector<QString>& recentFilePaths() const { return recentFilePaths_; }
  int openFileCount() const { return openFileCount_; }
  void setOpenFileCount(int count) { openFileCount_ = count; }
  void setOpenFileIndex(int index) { openFileIndex_ = index; }
  QDateTime startupDeadline() const { return startupDeadline_; }
  void setStartupDeadline(const QDateTime& deadline) { startupDeadline_ = deadline; }

  bool event(QEvent* e) override;

  // "name.mid: File not found!.": a file gone from where the user or the recent list said.
  static QString fileNotFoundText(const QString& path);
  // The file's name before the text, as the core's open and save errors give it.
  static QString textNamingFile(const QString& path, const QString& text);

 signals:
  void signalStop(int status);
  void siganalLocation(uint play, ulong time);
  void signalsChordRoot(int root);
  void signalsChordType(int type);

 public slots:
  void slotUpdateChord();
  void slotUpdateEditMenu();
  void onActionRecentlyFileGroupTriggered(QAction* paction);
  void slotFileURLs(QVariant inFileURLs);
  void slotRefuseFileURLs(QVariant inFileURLs);
  void slotStartReanalyze();
  void slotFinishReanalyze();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  static constexpr int kMaxRecentFiles = 10;
  void beginOpenProgress();
  void endOpenProgress(int kind, bool opened);
  bool openUrls(const QList<QUrl>& urls);
  void resetViewsForFile(const QString& fileName, int songLength);
  void showFileNames(const QStringList& paths);
  int openSmf(const QString& path);
  int openXmlZlibPrj(const QString& path);
  int openXmlPrj(const QString& path);
  int openProjectWith(const QString& path, bool compressed);
  // The core's text of a failed project open, which names the file. A failure of the model
  // mode's own steps leaves none: the user still reads one, naming the file as well.
  static QString projectOpenErrorText(const QString& path);
  // The core's origin of the style and the widget editor's choice that shows it.
  void setOriginMode(u8 mode);
  void addRecentFile(const QString& path);
  void enableSaveActions();
  // The form's widget or action of that name; null until the form provides it.
  template <typename T>
  T* formChild(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }
  QString formText(const char* name) const;
  void setFormText(const char* name, const QString& text);
  // --- end of timer, callbacks and opening ---

 public:
  // PlayerWindowIF
  PlayerSwitches& playerSwitches() override { return playerSwitches_; }
  void pressStylePartButton(int part, bool on) override;
  void stopStylePreviewIfRunning() override;
  void stopSectionPlayInfo() override;
  void resetSectionPlayState() override;
  void slotEditFromStyleMixerToStylePlay(int part, int kind, int value1, int value2,
                                         int value3) override;
  void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override;

  // --- The form: menus, the hidden widget editor and the keyboard road ---
  Ui::MainWindow& ui() { return *ui_; }
  // The editor's widgets in form order: what hiding hides and showing the editor shows.
  const std::vector<QWidget*>& widgetEditorWidgets() const { return widgetEditorWidgets_; }
  mainUiCtrl* widgetController() const { return mainUiCtrl_.get(); }
  QButtonGroup& sectionButtonGroup() { return sectionButtonGroup_; }
  // Set a song channel's (0-15) or style part's (8-15) button from code; other numbers do
  // nothing.
  void setChannelEnableButton(int channel, bool on, bool programmatic);
  void setPartEnableButton(int channel, bool on, bool programmatic);
  // At most ten entries, file names only; the full paths stay in recentFilePaths().
  void updateRecentFilesMenu();

 public slots:
  void slotUndo();
  void slotRedo();
  void slotOpenDetailEditWindow();
  // --- end of the form block ---

  // --- The edit screen's lanes and section editing (MainWindowEditViews.cpp) ---
 public:
  PianoRollViewModel& pianoRollViewModel() { return pianoRollViewModel_; }
  SectionLabelViewModel& sectionLabelViewModel() { return sectionLabelViewModel_; }
  SectionEditor& sectionEditor() { return sectionEditor_; }
  MarkerViewModel& markerViewModel() { return markerViewModel_; }
  PartPanelViewModel& partPanelViewModel() { return partPanelViewModel_; }
  StyleBeatEditorViewModel& styleBeatEditorViewModel() { return styleBeatEditorViewModel_; }
  // Takes the preference's marker type when it names one (0-4) and redraws the lane.
  void applyDisplayMarkerIndex();

 private:
  void registerEditViews(QQmlContext* context);
  // After a song is loaded or a load failed.
  void refreshEditViewsForFile();
  // --- end of the edit screen block ---

  // --- Transport, section play, engine hooks, play controls and shutdown ---
  // (MainWindowTransport.cpp, MainWindowSectionPlay.cpp, MainWindowEngineHooks.cpp,
  // MainWindowPlayControls.cpp, MainWindowAnalyse.cpp, MainWindowShutdown.cpp)
 public:
  enum PlayMode : u8 { kPlayModeLoop = 0, kPlayModeAuto = 1, kPlayModeExternal = 2 };
  // Which player last had the engine: the preview is loaded again unless it is kPreviewLoaded.
  enum PreviewLoadState : u8 { kPreviewStale = 0, kPreviewLoaded = 1, kSongPlayerLoaded = 3 };

  // The engine's section-change word and the reserved mark's opacity at a tick of a measure.
  static u32 sectionChangeWord(int section, u8 playMode);
  static float styleOpacityOf(u32 tickInMeasure, u32 beatLength);

  u8 playMode() const { return playMode_.load(); }
  u8 previewLoadState() const { return previewLoadState_; }
  bool needsPreviewRebuild() const { return needsPreviewRebuild_; }
  bool isSectionPlayRunning() const { return stylePlaying_.load(); }
  int currentSection() const { return currentSectionIndex_.load(); }
  MainWindowHooks& engineHooks() { return hooks_; }
  // The widget chord palette; made on first use.
  ChordPalette* chordPalette() const { return chordPalette_; }

  // Builds the audition image (of the whole style, or of a dialog's working records) and
  // loads it into the engine. 0 or a code; on failure no image is left behind.
  Result prepareSectionPlay(const std::vector<CSecInfo>* records);
  void startSectionPlay();
  Result selectPlaySection(int section);
  void syncSectionButtons();
  void highlightSectionButtons(int playing, int reserved);
  void clearSectionButtonColours();
  Result changeEngineSection(int section);
  void moveSongPosition(unsigned tick);
  void applyPlayMode();
  void refreshAfterContentChange();
  void toggleSongPlay();
  void toggleSectionPlay();

  // MIDI input thread: only atomics are touched there; a section change is queued.
  void handleExternalMidiInput(const MidiEvent* event);
  void forwardExternalMidiEvent(const MidiEvent* event);
  // Sequencer (or any engine-calling) thread: values computed here, views updated queued.
  void onEngineTempo(u16 bpm);
  void onEnginePlayPosition(u32 position, u32 tickInMeasure, u32 beatLength);
  bool isTrackEnabled(u8 track) const;

 signals:
  void signalOnPlay(bool playStop, int timeS, int timeE);
  void signalsChangeIndicate_SecCandi(int row, int column, bool play);

 public slots:
  void slotForQmlTransportEvent(QString inEventString);
  void toggledBtnPlaySmf(bool playStop);
  void releasedBtnBarFwrdSmfPlay();
  void releasedBtnBarBackSmfPlay();
  void releasedBtnRewindSmfPlay();
  void slotSectionChange(int newSectionNo, int option);
  void toggledBtnSecPlay(bool b);
  void onSetStyleSectionReserve(uchar current, uchar next);
  void onStylePlay(uchar state);
  void OnPrepareAuditionForSectionPlay(const std::vector<CSecInfo>* records);
  void OnStopSectionPlay();
  void currentIndexChangedCmbSec(int idx);
  void slotPlay(bool playStop, int timeS, int timeE);
  void onStop(int status);
  void onLocation(uint play, ulong time);
  void onChangeArea(int timeS, int timeE);
  void onButtonClicked_SecCandi(u64 timeS, u64 timeE, int proc, int row);
  void currentIndexChangedCmbSeqMode(int idx);
  void setBtnSecPlayAsSeqMode();
  void currentIndexChangedCmbSecKeySig(int idx);
  void toggledBtnChordPalette(bool on);
  void toggledBtnOnBass(bool on);
  void slotOnClickedOnBassButton();
  void toggledBtnAutoScroll(bool on);
  void toggledChkVariableMeter(bool on);
  void doubleClickedEditMeter(WClickedLabel* label);
  void doubleClickedEditTempo(WClickedLabel* label);
  void checkedFixTempo(bool on);
  void releasedRadioResetTempo();
  void onActionOpenSMF();
  void releasedBtnAnalyze();
  // The device settings window asks for every player to stop before it changes devices.
  void slotStopPlayers();
  // A termination signal's end: the quit without its question, and the end of the event loop.
  void quitWithoutAsking();
  void about();
  // The widget editor's messages; shown only while the window keeps a status bar.
  void updateMessage(QString str);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void connectPlayControls();
  void connectSectionButtons();
  // The ordered stop of the destructor: preview, then song player, each waited for.
  void stopPlayersForShutdown();
  // Section play stopped as the views show it (keys, the device window).
  // Opens the scene's chord palette with section play and closes it after, when preferred.
  void followSectionPlayWithChordPalette(bool playing);
  void showPlayerError();
  // A song or a section sounds only through a chosen MIDI output and, for the built-in
  // synthesizer, a running audio output: false, after saying which one is missing, otherwise.
  bool outputReadyToPlay();
  bool isSectionPlayable(int section, bool playing) const;
  void resendCurrentChord();
  void onChannelButtonToggled(int channel, bool on);
  void onPartButtonToggled(int part, bool on);
  // Repaints the widget buttons from the switches and hands the part enables to the hooks.
  void showPartSwitches();
  void showChannelSwitches();
  void stopSongForSectionPlay();

  MainWindowHooks hooks_{this};
  // What the engine's and the MIDI input's threads hand to the UI thread.
  CrossThreadCalls uiCalls_;
  // Made last in construction, gone first in destruction: other threads reach the window
  // only while it is whole.
  std::unique_ptr<EngineCallbackRegistration> callbackRegistration_;
  std::atomic<u8> playMode_{kPlayModeLoop};
  std::atomic<bool> stylePlaying_{false};
  // Bit n: style part 8 + n may sound; the engine asks on the sequencer thread.
  std::atomic<u8> partEnableMask_{0xFF};
  std::atomic<bool> gmSystemOnSeen_{false};
  std::atomic<bool> tqSystemOnSeen_{false};
  u8 previewLoadState_ = kPreviewStale;
  // Cleared by a termination signal: the quit then asks nothing.
  bool askBeforeQuit_ = true;
  bool needsPreviewRebuild_ = true;
  bool playModeChanged_ = true;
  u32 engineStartValue_ = 0;
  // The song play whose position was shown last (UI thread).
  uint shownPlay_ = 0;
  bool shiftPressed_ = false;
  bool controlPressed_ = false;
  ChordPalette* chordPalette_ = nullptr;
  // --- end of transport and section play ---

  // --- Project files, style export and the file dialogs ---
  // (MainWindowProjects.cpp, MainWindowExport.cpp)
 public:
  enum class FileDialogKind { kOpen, kSave };
  // One file dialog as the window asks for it. folder is the start folder, or a proposed
  // name; parent null makes a dialog without a parent. A save names its kind's suffix, which a
  // typed name without one receives: the window opens files by their suffix.
  struct FileRequest {
    FileDialogKind kind;
    QWidget* parent;
    QString caption;
    QString folder;
    QString filter;
    QString defaultSuffix = {};
  };
  // The chosen path; empty when the user cancelled.
  using FileChooser = std::function<QString(const FileRequest&)>;
  // Every file dialog of the window passes here; tests put their own chooser in. Returns the
  // chooser replaced.
  FileChooser setFileChooser(FileChooser chooser);
  // The chosen path, with the request's suffix added to a name that has none.
  QString chooseFile(const FileRequest& request);

  // True when a compressed project was written.
  bool saveProjectWithDialog();
  // True when the mode switch may go on: nothing loaded, not saved on purpose, or saved.
  bool confirmSaveBeforeModeChange();
  // Ignores the event when the user stays: a cancelled prompt, a cancelled or failed save.
  void confirmSaveBeforeQuit(QCloseEvent* event);
  // The index of the chosen button in buttons.
  int showChoiceDialog(int level, const QString& title, const QString& message,
                       const QStringList& buttons, const QString& defaultButton);

 public slots:
  void onActionOpenXmlZlibProject();
  void onActionSaveXmlZlibProject();
  void onActionOpenXmlProject();
  void onActionSaveXmlProject();
  void onActionOpenProject();
  void onActionSaveProject();
  void releasedBtnExportSTY();
  void releasedBtnExportSEQ();
  void releasedBtnImportSEQ();
  void onActionExportMarkerTemplate();

 private:
  void connectFileActions();
  void stopPlayersForFileDialog();
  // Shows the window, then the alert with one "OK" button.
  void alertUser(int level, const QString& text);
  void openChosenProject(const QString& path, bool alertWhenCancelled);
  int openOldProject(const QString& path);
  void saveProjectAs(const QString& caption, const QString& filter, const QString& suffix,
                     const std::function<int(const std::wstring&)>& save);
  // True when the name ends in one of the suffixes (no dot) that the open reads as the form a
  // save writes; else false, after telling the user, and nothing is written.
  bool checkProjectSuffix(const QString& path, const QStringList& suffixes);
  // Stops playback; true, after telling the user, when the style cannot be written at all.
  bool refusesStyleExport();
  void exportStyleToFile(const QString& caption, const std::function<int(const QString&)>& write,
                         const char* method);
  static QString storedFileFolder();
  static void storeFileFolder(const QString& path);

  FileChooser fileChooser_;
  // --- end of project files and export ---

 private:
  void setupQml(const QUrl& source);
  void startUsageLogging();
  void restoreModelMode();
  void initWidgetUi();
  void hideWidgetUi();
  void applyCheckedButtonStyle();
  void setUpMenus();
  void stepUndoStack(bool redo);
  void removeDeveloperMenuEntries();
  // After an open: the tables, the timeline and the section's key from the facade.
  void refreshWidgetEditor();
  void showChannelButton(int channel, bool on);
  void showPartButton(int part, bool on);

  TavirelPlaybackCore playbackCore_;
  ModelModeOfManager modelModeOfManager_;
  PositionConverter positionConverter_;
  SectionViewModel sectionViewModel_;
  SectionPlayInfo sectionPlayInfo_;
  ProgressInfo progressInfo_;
  PianoRollViewModel pianoRollViewModel_{positionConverter_};
  SectionLabelViewModel sectionLabelViewModel_;
  TrackInfoViewModel trackInfoViewModel_;
  AreaSelectorViewModel areaSelectorViewModel_;
  SectionEditUsageLog sectionEditUsageLog_;
  // Built before the screen arrangement, the player and the undo stack it names; it only
  // keeps their addresses until an edit comes.
  SectionEditor sectionEditor_;
  SettingsFileInts settingsInts_;
  // The window's place and widths, written once a move or a resize settles.
  DeferredIntWrites geometryWrites_{settingsInts_, kWindowSettleMilliseconds};
  ScreenArrangement screenArrangement_;
  PlayerSwitches playerSwitches_;
  PlayerController playerController_;
  AppPreference appPreference_;
  QUndoStack undoStack_;
  MarkerViewModel markerViewModel_{playbackCore_, positionConverter_};
  // After the labels, the converter and the editor they bind to.
  PartPanelViewModel partPanelViewModel_{sectionLabelViewModel_, sectionEditor_,
                                         positionConverter_};
  StyleBeatEditorViewModel styleBeatEditorViewModel_{sectionEditor_.views().core(), sectionEditor_};
  QStringList currentFilePaths_;
  QStringList pendingOpenPaths_;
  QDateTime startupDeadline_;
  int openFileCount_ = 1;
  int openFileIndex_ = 0;
  int timerId_ = 0;
  std::vector<QString> recentFilePaths_;
  MessageDialogHandler replacedMessageDialog_;
  // From the start of an open or a re-analysis to its end.
  bool progressDisplayed_ = false;
  // The re-analysis has marked the interface busy.
  bool reanalysisBusy_ = false;
  int coreWorkEventDepth_ = 0;
  std::vector<std::function<void()>> heldDuringCoreWork_;
  QObject* qmlRoot_ = nullptr;
  DragAnswerRelay dragAnswerRelay_;
  HeldKeyGuard heldKeyGuard_;

  // --- The form ---
  std::unique_ptr<Ui::MainWindow> ui_;
  std::vector<QWidget*> widgetEditorWidgets_;
  std::unique_ptr<mainUiCtrl> mainUiCtrl_;
  QButtonGroup sectionButtonGroup_;
  QActionGroup* recentFilesGroup_ = nullptr;
  QActionGroup* modelModeGroup_ = nullptr;
  // Cut first when the window goes: its child widgets give up focus while being destroyed.
  QMetaObject::Connection focusChangedConnection_;
  ShortCutReceiver shortCutReceiver_{&screenArrangement_};
  ShortCutConnector shortCutConnector_{this, &shortCutReceiver_};
  // Read by the engine hooks on the sequencer thread, written on the UI thread.
  std::atomic<int> currentSectionIndex_{0};
  // Set while code changes a widget button, so its toggle handler can tell it from a click.
  bool programmaticChange_ = true;

  // --- Devices and auxiliary windows (MainWindowDevices.cpp, MainWindowGeometry.cpp) ---
 public:
  static constexpr const char* kWaveDataName = "iTQLTGData.tbl";
  MidiDeviceWindow* midiDeviceWindow() const { return midiDeviceWindow_.get(); }
  ChordPaletteWindow* chordPaletteWindow() const { return chordPaletteWindow_.get(); }
  // Makes the device view's object, wires it to this window and opens the saved devices.
  void setupAuxiliaryWindows(QObject* root);
  // Before the scene loads: the palette window of the scene binds to what it publishes.
  void setupChordPaletteWindow(QQmlContext* context);

 public slots:
  void onChangeMidiInDeviceNo(std::vector<int> inDevIndex);
  void onChangeMidiOutDeviceNo(int devNo);
  void onChangeAudioOutDevice(QString deviceName);
  void midiSetup();

 private:
  void showDeviceMessage(const QString& title, const QString& text);
  std::shared_ptr<MidiDeviceWindow> midiDeviceWindow_;
  std::shared_ptr<ChordPaletteWindow> chordPaletteWindow_;
  // The window of the program that last had the keyboard other than the palette: the one the
  // palette gives it back to when the song puts it away.
  QPointer<QWindow> keyboardBeforePalette_;
  void followKeyboardBesideThePalette();
  // --- end of devices and auxiliary windows ---

  // --- Version check (MainWindowVersion.cpp) ---
 public:
  // The version of this build; only a greater published one is offered.
  static constexpr int kVersionMajor = 1;
  static constexpr int kVersionMinor = 2;
  static constexpr int kVersionPatch = 0;
  UpdateNotificationDialogModel& updateNotificationDialogModel() {
    return updateNotificationDialogModel_;
  }
  // Asks the endpoint for the latest release and offers it unless the user silenced it.
  void checkLatestVersion(const QUrl& endpoint = LatestVersionGetter::endpointUrl());
  // Where the check after the first connection attempt asks; tests name a local server.
  void setVersionEndpoint(const QUrl& endpoint) { versionEndpoint_ = endpoint; }

 public slots:
  void slotUpdateNotification(int32_t id, int32_t major, int32_t minor, int32_t patch);

 private:
  UpdateNotificationDialogModel updateNotificationDialogModel_;
  QUrl versionEndpoint_ = LatestVersionGetter::endpointUrl();
  // --- end of version check ---

  // --- Keyboard connection (MainWindowConnection.cpp) ---
 public:
  MidiDeviceConnectionDialog& midiDeviceConnectionDialog() { return midiDeviceConnectionDialog_; }

 protected:
  // The first show starts the connection attempt, whose start runs the update check once.
  void showEvent(QShowEvent* event) override;

 private:
  MidiDeviceConnectionDialog midiDeviceConnectionDialog_{&modelModeEditor_, &screenArrangement_};
  bool firstShowPending_ = true;
  // Tells, once, why this session keeps its settings in memory only.
  void warnSettingsNotKept();
  // A settings write failed, or the file became unusable, while the session ran.
  void settingsWriteFailed(const QString& reason, CalventoSettings::FailedWrite how);
  // The warning's text; empty while there is nothing to tell, and once told.
  QString settingsNotKeptMessage_;
  // --- end of keyboard connection ---

  // --- Widget-editor edits, its tables and file field, the developer actions ---
  // (MainWindowWidgetEdits.cpp, MainWindowDeveloper.cpp). These edits change the facade
  // without an undo step: the next undo or redo restores a snapshot taken without them.
 public:
  // Runs one widget dialog modally and answers its result; tests put their own runner in.
  // Returns the runner replaced.
  using WidgetDialogRunner = std::function<int(QDialog&)>;
  WidgetDialogRunner setWidgetDialogRunner(WidgetDialogRunner runner);
  // The QML source a developer reload may load: only an existing local file, only in a
  // developer build; empty otherwise.
  static QUrl developerQmlSource(const QString& stored, bool developerBuild);

 public slots:
  Result updateSection(int sec, unsigned long timeS, unsigned long timeE);
  void updateSecKeySig();
  Result clearSection(int sec);
  Result swapSection(int sec1, int sec2);
  // 1 when the user kept the part where it was.
  Result changePartAssign(int sec, int trk, int part);
  Result swapPartAssign(int sec, int trk1, int trk2);
  void onDoubleClicked_TblSec(int row, int column);
  void onDoubleClicked_MixerForSmf(int row, int column);
  void setFile1Path(const QMimeData* mime);
  void receiveFile1DoubleClicked();
  void clearBuf();
  void currentIndexChangedCmbChordDisp(int idx);
  void currentIndexChangedCmbLabelDisp(int idx);
  void onDoubleClicked_TblTrk(int row, int column);
  void onItemChanged_TblTrk(int row, int column, bool checked);
  void onActionDebugExportSMF();
  void onActionDebugExportSmfQnt();
  void onActionDebugExportAuditionSty();
  void onActionDebugReloadQML();
  void onActionDevelopInfo();
  void onActionDevelopInfoRhythmAna();
  void onActionDevelopInfoSectionEstimation();
  void onActionDevelopInfoLabelAnalysis();
  void onActionBulkDevelopInfo();
  void onActionBulkCompareTraExport();

 private:
  void connectWidgetEdits();
  void connectDeveloperActions();
  int runWidgetDialog(QDialog& dialog);
  // The section combo's section is current again: the controller's highlight and the key.
  void showCurrentSectionKey(int sec);
  // The section buttons re-checked, the current one coloured, the meter shown again.
  void resyncSectionWidgets();
  void showSwappedSection(int sec);
  // cmbSec to the section: one with an area is selected for play, an emptied one only shown.
  void moveSectionCombo(int sec);
  void stopSoundForSectionDialog();
  // Stores the dialog's records in the facade and re-extracts each section they changed.
  bool applySectionRecords(const std::vector<CSecInfo>& records);
  void debugExport(const QString& caption, const QString& filter, const QString& suffix,
                   Result (TavirelCore::*exportCall)(const std::wstring&));
  void showDevelopInfo(void (TavirelCore::*report)(bool, std::vector<std::string>&) const);

  WidgetDialogRunner widgetDialogRunner_;
  QMetaObject::Connection changePartAssignConnection_;
  // --- end of widget-editor edits and developer actions ---

  // --- Sending the style to the instrument (MainWindowFileTransfer.cpp) ---
 public:
  FileTransferWindow* fileTransferWindow() const { return fileTransferWindow_.get(); }

 private:
  // Made before the scene loads (the scene binds to its popups), wired to the root after.
  void setupFileTransferWindow(QQmlContext* context);
  void connectFileTransferWindow(QObject* root);
  std::shared_ptr<FileTransferWindow> fileTransferWindow_;
  // --- end of sending to the instrument ---

  // --- Detail-edit and re-analysis windows (MainWindowDetailEdit.cpp) ---
 public:
  DetailEdit::DetailEditWindow* detailEditWindow() const { return detailEditWindow_.get(); }
  DetailEdit::DetailParameterWindow* detailParameterWindow() const {
    return detailParameterWindow_.get();
  }
  DetailEdit::ReanalyzeSettingWindow* reanalyzeSettingWindow() const {
    return reanalyzeSettingWindow_.get();
  }
  // The section edits' undo steps reach the detail windows through these.
  void updateDetailPartModels() override;
  void closeDetailParameterWindow() override;

 private:
  // Both publish themselves and their models on the scene's context before it loads.
  void createDetailEditWindows(QQmlContext* context);
  void setupReanalyzeSettingWindow(QQmlContext* context);

  std::unique_ptr<DetailEdit::DetailEditWindow> detailEditWindow_;
  // Goes before the detail-edit window, whose part tables its undo steps refresh.
  std::unique_ptr<DetailEdit::DetailParameterWindow> detailParameterWindow_;
  std::shared_ptr<DetailEdit::ReanalyzeSettingWindow> reanalyzeSettingWindow_;
  // --- end of detail-edit windows ---

  // --- Window geometry, displays and zoom (MainWindowGeometry.cpp) ---
 public:
  static constexpr int kEasyPageWidth = 640;
  static constexpr int kEditPageWidth = 1600;
  static constexpr int kEasyMinWidth = 320;
  static constexpr int kEditMinWidth = 1280;
  // The largest page sizes a display allows: the easy page is square, the edit page 16:9.
  struct WindowSizeLimits {
    int easyMaxWidth = 960;
    QSize editMaxSize{2560, 1440};
  };
  // reservedHeight: what the window needs above its page (title bar and menu bar).
  static WindowSizeLimits windowSizeLimitsFor(const QRect& available, int reservedHeight);
  // The page height of a window width on the easy (ftMode 0) or edit (1) screen.
  static int pageHeightOf(int width, int ftMode);

  // Keeps the window, its size limits and the separate windows inside this display area.
  void fitWindowsToDisplay(const QRect& available);
  // Keeps the place for the write once the window settles; the close writes it at once.
  void saveMainWindowPosition(int x, int y);
  const WindowSizeLimits& windowSizeLimits() const { return sizeLimits_; }
  QRect availableDisplayRect() const { return availableRect_; }
  // Height of the menu bar that sits inside the window above the page.
  int pageTop() const;

 public slots:
  void slotScreenVirtualGeometryChanged();
  void slotScreenChanged(QScreen* screen);
  void slotScreenGeometryChanged(QRect geometry);
  void slotFitForFtMode();
  void toggleQML();
  void slotZoomChanged(int zoom);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fitAllWindowToPrimaryDisplay();
  void connectGeometrySignals();
  // Once the window has its platform window, on the first show.
  void followWindowScreen();
  // The scene's zoom controls and the developer's view toggle.
  void connectSceneGeometrySignals();
  void updateMainGeometry(const QRect& available);
  void loadMainWindowGeometry();
  void computeWindowSizeLimits();
  void applySizeLimits();
  void fitMainWindowGeometryToDescTop();
  bool isEditScreen() const;
  QRect sectionArea() const;
  // The scene's separate window of that object name; null before the scene is up.
  QWindow* separateWindow(const QString& objectName) const;
  int storedWidthOfScreen() const;
  int maxWidthOfScreen() const;
  // The scene over the whole page, or the developer's narrow strip that uncovers the editor.
  void placeQuickWidget();

  QRect availableRect_{0, 0, 1980, 1080};
  int storedX_ = 0;
  int storedY_ = 0;
  int widthEasy_ = kEasyPageWidth;
  int widthEdit_ = kEditPageWidth;
  WindowSizeLimits sizeLimits_;
  // The first resize takes the stored width of the screen in use, later ones the user's.
  bool useStoredWidth_ = true;
  bool qmlViewShown_ = true;
  int titlebarHeight_ = 30;
  QPoint firstScreenOrigin_;
  // --- end of window geometry ---

  // --- Model modes and the data-format switch (MainWindowModelMode.cpp) ---
 public:
  modelModeEditor& modeEditor() { return modelModeEditor_; }
  // True when the change went to the editor; false when the user abandoned the six-section
  // choice.
  bool setModelMode(ModelModeType mode);
  // The settings, views and style size limit of the mode now in force.
  void postProcSetModelMode(ModelModeType mode);
  // The six-section popup over the engine's current choice, waited for; true with the list
  // made from the choice when the user accepted it.
  bool chooseSixSections(variConverterInfoLst& list);

 public slots:
  void onActionTrbMode();
  void onActionTraMode();
  // Any mode but 0 draws the menus as TRB.
  void updateActionModelMode(int mode);
  void onActionSaveStyAsQlf1_0();

 private:
  void setupModelModes(QQmlContext* context);
  // Puts the check back without starting a switch.
  void checkModeActionQuietly(QAction* action);

  modelModeEditor modelModeEditor_{sectionEditor_.views(), gModelModeMngr, undoStack_};
  // --- end of model modes ---

  // --- Mixer edits while playing and the widget editor's tool buttons (MainWindowMixerEdits.cpp)
 public:
  // The current section's own voice and mixer values, sent again to the running preview.
  void resendSectionMixerToPreview();

 public slots:
  // A song-mixer edit of channel ch, for the preview's style part and for the playing song.
  void slotEditFromSmfMixerToStylePlay(char ch, char kind, char val1, char val2, char val3);
  void slotEditFromSmfMixerToSmfPlay(char ch, char kind, char val1, char val2, char val3);
  void slotEditFromSmfMixerCancelButton();
  void releasedBtnMixer();
  void releasedBtnCfgSys();
  void releasedBtnChConv();
  void releasedBtnPanic();
  void releasedBtnViewer();
  void releasedBtnSetAllTrk();
  void releasedBtnClrAllTrk();

 private:
  void connectMixerEdits();
  // --- end of mixer edits and tool buttons ---

  // --- Style-volume resets, voice-list import and the Help pages (MainWindowEditHelpMenus.cpp)
 public slots:
  void onActionResetStyleVolumeAll();
  void onActionResetStyleVolumeRhy1();
  void onActionResetStyleVolumeRhy2();
  void onActionResetStyleVolumeBass();
  void onActionResetStyleVolumeChd1();
  void onActionResetStyleVolumeChd2();
  void onActionResetStyleVolumePad();
  void onActionResetStyleVolumePhr1();
  void onActionResetStyleVolumePhr2();
  void onActionImportVoiceList();
  void onActionOpenManual();
  void onActionOpenPrivacyStatement();

 private:
  void connectEditAndHelpMenus();
  // --- end of volume resets, voice list and Help ---
};

// Whether the widget editor's messages reach a status bar; the window removes its status bar
// and switches this off while it is built.
extern bool gStatusMessagesEnabled;

// Depth first through the object and its child items: the first whose objectName is name.
QObject* findQuickItemByObjectName(QObject* item, const QString& name);
