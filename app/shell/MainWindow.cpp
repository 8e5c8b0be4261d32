/*
 * Builds and tears down the main window and joins the playback core, the view models and the QML
 * scene. The constructor settles where settings are kept, sets the playback globals, builds the
 * widget form, loads the scene through setupQml(), then starts usage logging, restores the model
 * mode and lets engine callbacks in last. The destructor shuts the callbacks out first, then drops
 * the scene, the players and the globals. A failed settings write comes back as a queued call, and
 * its text waits in settingsNotKeptMessage_ until the window can show it. The short methods at the
 * end pass playback's requests on to view models, switches and free functions.
 */
#include "app/shell/MainWindow.h"

#include <QDebug>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QUrl>

#include "app/device/transfer/STYUiLogic.h"
#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/coreInterface.h"
#include "app/shell/openedFileKinds.h"
#include "app/shell/usageEvents.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/progress.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kMidiInPortSlots = 5;
// The Easy import page and the Easy mode, unless the developer settings say otherwise.
constexpr int kFirstEasyPage = 1;
constexpr int kFtModeEasy = 0;
// The scene has these Easy pages and screens; a stored number beyond them is ignored.
constexpr int kLastEasyPage = 3;
// Also the upper bound setupQml() accepts for the stored mode: a further mode needs that range
// widened, or its stored number is ignored.
constexpr int kFtModeEdit = 1;
constexpr int kKeyModifierType = 1;
constexpr int kTimerMilliseconds = 10;
// The operating system hands over the file the program was started with in this time.
constexpr int kFileOpenRequestMilliseconds = 500;

// The chord bridge takes the preview's first chord from the key of a section of the facade.
void installSectionKeySource() {
  // The lambdas capture nothing and reach the global facade, so the source does not depend on the
  // window's lifetime. For hasSectionArea only the returned bool counts; start and end are there
  // because the call needs somewhere to write.
  SectionKeySource source;
  source.hasSectionArea = [](int section) {
    unsigned long start = 0;
    unsigned long end = 0;
    return gTavirelCore.getSecArea(section, start, end);
  };
  source.firstValidSection = [] { return gTavirelCore.findValidSectionByMaxSectionOrder(); };
  source.sectionKeySignature = [](int section) { return gTavirelCore.getSecKeySig(section); };
  LF_Chord_SetSectionKeySource(source);
}

}  // namespace

bool gStatusMessagesEnabled = true;

// Compares the object itself before its children, so the scene's root can be the match. The
// descent follows childItems(), the visual tree: an object that is no QQuickItem is compared but
// not searched further.
QObject* findQuickItemByObjectName(QObject* item, const QString& name) {
  if (item == nullptr) return nullptr;
  if (item->objectName() == name) return item;
  if (auto* quickItem = qobject_cast<QQuickItem*>(item)) {
    for (QQuickItem* child : quickItem->childItems()) {
      if (QObject* found = findQuickItemByObjectName(child, name)) return found;
    }
  }
  return nullptr;
}

// Members are built in the order the class declares them, whatever the order of this list; check
// the declarations before one member starts to use another in its constructor. mid(1) drops the
// program name: "app a.mid b.mid" leaves a.mid and b.mid pending, and "app" alone leaves none.
MainWindow::MainWindow(const QStringList& arguments)
    : playbackCore_(gTavirelCore),
      modelModeOfManager_(gModelModeMngr),
      positionConverter_(playbackCore_),
      sectionViewModel_(gTavirelCore),
      sectionLabelViewModel_(gTavirelCore, sectionViewModel_, positionConverter_),
      sectionEditor_(
          SectionEditViews(gTavirelCore, sectionViewModel_, sectionLabelViewModel_,
                           screenArrangement_, playerController_, areaSelectorViewModel_),
          undoStack_, &sectionEditUsageLog_),
      screenArrangement_(&positionConverter_, &sectionViewModel_, this, &settingsInts_),
      playerController_(this, this, &playbackCore_),
      appPreference_(&playbackCore_, &modelModeOfManager_),
      pendingOpenPaths_(arguments.mid(1)) {
  // Before the first settings object: a path that is no file is never opened.
  const QString settingsNotKept = CalventoSettings::chooseStorage();
  // An empty answer means the settings can be kept. Otherwise the text is only stored here,
  // because the window is not yet built and cannot show a message.
  if (!settingsNotKept.isEmpty()) {
    settingsNotKeptMessage_ =
        QStringLiteral(
            "Settings cannot be kept: %1.\nTavirel starts with its first-start "
            "settings and keeps any change only until it quits.")
            .arg(settingsNotKept);
  }
  // Queued: the setter that failed is still running.
  CalventoSettings::setFailedWriteHandler(
      [window = QPointer<MainWindow>(this)](const QString& reason,
                                            CalventoSettings::FailedWrite how) {
        // The handler can outlive the window, and the QPointer then reads null. A call still
        // queued when the window is destroyed is dropped by Qt, since the window is its receiver.
        if (window.isNull()) return;
        QMetaObject::invokeMethod(
            window, [window, reason, how] { window->settingsWriteFailed(reason, how); },
            Qt::QueuedConnection);
      });
  // Ticks arrive only while events are processed. Work held by holdDuringCoreWork() waits for such
  // a tick, so a longer interval delays it too.
  timerId_ = startTimer(kTimerMilliseconds, Qt::CoarseTimer);
  // Playback reaches the facade and this window only through these; both are set before
  // the song player is made.
  g_playbackCore = &playbackCore_;
  g_playerWindow = this;
  installSectionKeySource();
  setFileTransferUsageLogger(::logUsageEvent);

  QCoreApplication::setOrganizationName(QStringLiteral("Corvane Corp."));
  QCoreApplication::setOrganizationDomain(QStringLiteral("corvane.example"));
  QCoreApplication::setApplicationName(QStringLiteral("Tavirel"));

  LF_Smf_Load();
  LF_Chord_StopDetection();
  ui_ = std::make_unique<Ui::MainWindow>();
  ui_->setupUi(this);
  initWidgetUi();
  hideWidgetUi();
  setWindowIcon(QIcon(QStringLiteral(":/icons/Tavirel.png")));
  setUpMenus();
  LF_Midi_ResetInPortMap(kMidiInPortSlots);
  LF_Smf_SetPlaySetting(0);
  CalventoSettings().getStringArray(QStringLiteral("recent_filepath_array"), &recentFilePaths_,
                                    kMaxRecentFiles);
  updateRecentFilesMenu();
  // Any later call of statusBar() would make a new, empty bar, so code that writes messages has to
  // look at gStatusMessagesEnabled first.
  setStatusBar(nullptr);
  gStatusMessagesEnabled = false;
  // The handler in force until now is kept, and the destructor puts it back.
  replacedMessageDialog_ = installQmlMessageDialog();

  connectGeometrySignals();
  fitAllWindowToPrimaryDisplay();
  setupQml(QUrl(QString::fromLatin1(kQmlSource)));
  connectPlayControls();
  followKeyboardBesideThePalette();
  connectFileActions();
  connectWidgetEdits();
  connectMixerEdits();
  connectEditAndHelpMenus();

  // QUndoStack accepts a limit only while it is empty, so this has to come before the first edit
  // is pushed. With the limit at 50, the 51st step pushes out the oldest.
  undoStack_.setUndoLimit(kUndoLimit);
  enableSaveActions();
  // The flag starts out true, so toggles caused by the set-up above do not pass for clicks. From
  // here on they count as the user's.
  programmaticChange_ = false;
  // Follows setupQml(), which loads the preference that allows sending, and precedes
  // restoreModelMode(), which already logs an event.
  startUsageLogging();
  applyDisplayMarkerIndex();
  connect(&appPreference_, &AppPreference::displayMarkerIndexSaved, this,
          &MainWindow::applyDisplayMarkerIndex);
  restoreModelMode();
  // Counted from here, after the scene has loaded, so a slow start does not use up the wait.
  startupDeadline_ = QDateTime::currentDateTime().addMSecs(kFileOpenRequestMilliseconds);
  callbackRegistration_ = std::make_unique<EngineCallbackRegistration>(*this);
}

MainWindow::~MainWindow() {
  disconnect(focusChangedConnection_);
  // Calls already running on other threads, engine hooks among them, finish first.
  callbackRegistration_.reset();
  // The scene goes before the models it binds to; as a child it would outlive them and read
  // them after they are gone.
  delete ui_->quickWidget;
  // The form outlives the scene until the members are destroyed; null keeps later shutdown steps
  // from reaching a deleted widget through it.
  ui_->quickWidget = nullptr;
  stopPlayersForShutdown();
  setMessageDialogHandler(std::move(replacedMessageDialog_));
  // Playback reaches the window and the facade through these two pointers, so they are cleared
  // only after the players have stopped.
  g_playerWindow = nullptr;
  g_playbackCore = nullptr;
  // The session's last chance for changes a write that found the lock taken left.
  CalventoSettings::writeUnwrittenChanges();
}

// Everything the scene binds to has to be on the context before setSource(), because bindings are
// evaluated while the scene loads. What needs the root object comes after it.
void MainWindow::setupQml(const QUrl& source) {
  int easyPageNo = kFirstEasyPage;
  int ftMode = kFtModeEasy;
  {
    CalventoSettings settings;
    // A stored page 7 lies outside 0 to 3 and leaves page 1 in place; a stored mode other than 0
    // or 1 leaves the Easy mode.
    settings.getIntInRange(QStringLiteral("dbg_qml_easy_page_no"), 0, kLastEasyPage, &easyPageNo);
    settings.getIntInRange(QStringLiteral("dbg_qml_ft_mode"), kFtModeEasy, kFtModeEdit, &ftMode);
  }
  // The constructor relies on this load later, for the usage consent and the display marker.
  appPreference_.load();
  screenArrangement_.setKeyModifierType(kKeyModifierType);
  screenArrangement_.setTitlebarHeight(titlebarHeight_);
  screenArrangement_.loadDetailEditGeometry();
  screenArrangement_.loadChordPaletteGeometry();
  screenArrangement_.setEasyPageNo(easyPageNo);
  screenArrangement_.setFtMode(ftMode);
  emit screenArrangement_.ftModeChanged();
  // The views read the mute and solo lists before the user first switches anything.
  playerController_.refreshStyleSoloMuteList();
  playerController_.refreshSmfSoloMuteList();

  // QML finds these objects by the exact string given here, so a renamed one fails only at run
  // time. The context does not own them.
  QQmlContext* context = quickWidget()->rootContext();
  context->setContextProperty(QStringLiteral("developMode"), false);
  removeDeveloperMenuEntries();
  context->setContextProperty(QStringLiteral("shortCutDistributor"), &shortCutReceiver_);
  context->setContextProperty(QStringLiteral("positionConveter"), &positionConverter_);
  context->setContextProperty(QStringLiteral("sectionViewModel"), &sectionViewModel_);
  context->setContextProperty(QStringLiteral("sectionPlayInfo"), &sectionPlayInfo_);
  context->setContextProperty(QStringLiteral("progressInfo"), &progressInfo_);
  context->setContextProperty(QStringLiteral("screenArrangement"), &screenArrangement_);
  context->setContextProperty(QStringLiteral("openedFileSuffixes"), suffixesOf(FileKind::kNone));
  screenArrangement_.setSetctionSelectPanelVisible(false);
  emit screenArrangement_.setctionSelectPanelVisibleChanged();
  context->setContextProperty(QStringLiteral("playerController"), &playerController_);
  context->setContextProperty(QStringLiteral("transportInfo"), playerController_.transportInfo());
  context->setContextProperty(QStringLiteral("areaSelectorViewModel"), &areaSelectorViewModel_);
  context->setContextProperty(QStringLiteral("appPreference"), &appPreference_);
  registerEditViews(context);
  createDetailEditWindows(context);
  setupReanalyzeSettingWindow(context);
  setupModelModes(context);
  updateNotificationDialogModel_.registerContext(context);
  setupChordPaletteWindow(context);
  setupFileTransferWindow(context);
  quickWidget()->installEventFilter(&dragAnswerRelay_);
  // Qt asks the filter installed last first, so this guard sees each event before the drag relay
  // does.
  quickWidget()->installEventFilter(&heldKeyGuard_);
  // The scene's qrc source loads synchronously, so rootObject() can be read on the next line; it
  // is null when loading failed.
  quickWidget()->setSource(source);
  setupAuxiliaryWindows(quickWidget()->rootObject());
  qmlRoot_ = findQuickItemByObjectName(quickWidget()->rootObject(), QStringLiteral("mainview"));
  screenArrangement_.setQmlRoot(qmlRoot_);
  setQmlDialogRoot(qmlRoot_);
  // Construction goes on without the item, but file transfer, dropped files and the scene's zoom
  // controls stay unconnected.
  if (qmlRoot_ == nullptr) return;
  connectFileTransferWindow(qmlRoot_);
  // Handled once the drop has ended: a question or message asked from inside it waits with
  // the drop target lit as if the drag still hung over it, and the drag's source unanswered.
  connect(qmlRoot_, SIGNAL(acceptFiles(QVariant)), this, SLOT(slotFileURLs(QVariant)),
          Qt::QueuedConnection);
  // The signal belongs to the scene and is unknown to the compiler, hence the string form: a
  // mismatch in name or parameter shows up only as a run-time warning.
  connect(qmlRoot_, SIGNAL(refuseFiles(QVariant)), this, SLOT(slotRefuseFileURLs(QVariant)),
          Qt::QueuedConnection);
  connectSceneGeometrySignals();
}

void MainWindow::warnSettingsNotKept() {
  if (settingsNotKeptMessage_.isEmpty()) return;
  alertUser(AlertLevelWarning, settingsNotKeptMessage_);
  settingsNotKeptMessage_.clear();
}

// The newest reason replaces one not yet told: after two failures before the first show, the user
// reads only the second.
void MainWindow::settingsWriteFailed(const QString& reason, CalventoSettings::FailedWrite how) {
  settingsNotKeptMessage_ =
      how == CalventoSettings::FailedWrite::kKeptInMemory
          ? QStringLiteral(
                "Settings cannot be kept: %1.\nTavirel keeps any change only until it quits.")
                .arg(reason)
          : QStringLiteral(
                "Settings were not written: %1.\nTavirel keeps the changes and writes "
                "them with the next one or when it quits.")
                .arg(reason);
  // Before the first show, the show tells it.
  if (!firstShowPending_) warnSettingsNotKept();
}

void MainWindow::startUsageLogging() {
  const std::shared_ptr<UsageEventSender> sender = UsageEventSender::instance();
  // Consent is set before the first event can be logged.
  sender->setSendingAllowed(appPreference_.allowDataToBeSent());
  connect(&appPreference_, &AppPreference::allowDataToBeSentSaved, this, [this] {
    // Asks for the instance again; capturing sender would keep the object alive as long as the
    // connection.
    UsageEventSender::instance()->setSendingAllowed(appPreference_.allowDataToBeSent());
  });
  bool firstStart = false;
  const QString userId = usageUserId(&firstStart);
  ::startUsageLogging(userId, firstStart);
}

void MainWindow::restoreModelMode() {
  QString stored;
  CalventoSettings().getString(QStringLiteral("model_mode"), &stored);
  // Only the exact text "TRA" selects that mode. A missing key, an empty value or "tra" gives TRB.
  const int mode = stored == QLatin1String("TRA") ? kModelModeTra : kModelModeTrb;
  modelModeEditor_.startInModelMode(mode);
  ::logUsageEvent("model_mode_change", {"Method", "Mode"},
                  {"InitialMode", mode == kModelModeTra ? "TRA" : "TRB"});
}

void MainWindow::notifyUiStatus(int uiStatus) {
  // Any status but 0 disables the whole bar, negative numbers included.
  menuBar()->setEnabled(uiStatus == 0);
}

QString MainWindow::positionText(int tick) {
  return positionConverter_.positionText(tick);
}

int MainWindow::playSectionNo() {
  return sectionPlayInfo_.playSectionNo();
}

int MainWindow::sectionStartTick(int section) {
  return sectionViewModel_.sectionStartTick(section);
}

// In C++ the remainder keeps the sign, so 8 is added before the second one: part 8 gives 0, 15
// gives 7, 3 stays 3 and -1 gives 7. Only the switch changes here; the widget buttons and
// partEnableMask_ are left as they are.
void MainWindow::pressStylePartButton(int part, bool on) {
  // Style parts 8-15 are switches 0-7, as the player counts them.
  playerSwitches_.stylePartEnabled[static_cast<size_t>(((part % 8) + 8) % 8)] = on;
}

// The leading :: picks the free function of the same name; without it the method would call itself
// endlessly. The same holds for logUsageEvent() below.
void MainWindow::stopStylePreviewIfRunning() {
  ::stopStylePreviewIfRunning();
}

void MainWindow::logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values) {
  ::logUsageEvent(name, keys, values);
}
