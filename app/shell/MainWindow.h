#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringList>
#include <QUndoStack>

#include "app/playback/PlayerController.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "app/playback/TavirelPlaybackCore.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/ProgressInfo.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionPlayInfo.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/AppPreference.h"
#include "app/shell/ModelModeOfManager.h"
#include "app/shell/SettingsFileInts.h"

class QQuickWidget;
class QUrl;

// The application's one top-level window: a QML scene in a quick widget, the view models it
// shows, built in member order with their cross-references, and the playback objects that
// reach the user interface through it. UI thread only.
class MainWindow : public QMainWindow,
                   public ScreenArrangement::Notification,
                   public PlayerViewsIF,
                   public PlayerWindowIF {
  Q_OBJECT

 public:
  static constexpr const char* kQmlSource = "qrc:/qml/main_2.qml";
  static constexpr int kUndoLimit = 50;

  // arguments: the command line, program name first; the rest are files to open.
  explicit MainWindow(const QStringList& arguments = QCoreApplication::arguments());
  ~MainWindow() override;

  QQuickWidget* quickWidget() const { return quickWidget_; }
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

  // PlayerViewsIF
  QString positionText(int tick) override;
  int playSectionNo() override;
  int sectionStartTick(int section) override;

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

 private:
  void setupQml(const QUrl& source);
  void startUsageLogging();
  void restoreModelMode();

  TavirelPlaybackCore playbackCore_;
  ModelModeOfManager modelModeOfManager_;
  PositionConverter positionConverter_;
  SectionViewModel sectionViewModel_;
  SectionPlayInfo sectionPlayInfo_;
  ProgressInfo progressInfo_;
  AreaSelectorViewModel areaSelectorViewModel_;
  SettingsFileInts settingsInts_;
  ScreenArrangement screenArrangement_;
  PlayerSwitches playerSwitches_;
  PlayerController playerController_;
  AppPreference appPreference_;
  QUndoStack undoStack_;
  QStringList pendingOpenPaths_;
  QQuickWidget* quickWidget_ = nullptr;
  QObject* qmlRoot_ = nullptr;
};

// Depth first through the object and its child items: the first whose objectName is name.
QObject* findQuickItemByObjectName(QObject* item, const QString& name);
