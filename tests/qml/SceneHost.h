#pragma once

#include <QQuickWidget>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include <QUndoStack>

#include "app/detail/ChordPaletteWindow.h"
#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/detail/ReanalyzeSettingWindow.h"
#include "app/playback/PlayerController.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/TransportInfo.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/DragAnswerRelay.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/MarkerViewModel.h"
#include "app/qml/PartPanelViewModel.h"
#include "app/qml/PianoRollViewModel.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/ProgressInfo.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionPlayInfo.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/SelectedSectionIF.h"
#include "app/qml/StyleBeatEditorViewModel.h"
#include "app/shell/AppPreference.h"
#include "app/shell/FileTransferWindow.h"
#include "app/shell/MidiDeviceWindow.h"
#include "app/shell/ModelModeIF.h"
#include "app/shell/ShortCutReceiver.h"
#include "app/shell/UpdateNotificationDialogModel.h"
#include "app/shell/coreInterface.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/FakePlayerHost.h"

namespace qmltest {

class NoSections : public SelectedSectionIF {
 public:
  int selectedSectionId() const override { return -1; }
  int sectionStartTick(int) override { return 0; }
  int sectionEndTick(int) override { return 0; }
};

class MemorySettings : public IntSettingsIF {
 public:
  bool getInt(const QString& key, int* out) override {
    auto found = values.find(key);
    if (found == values.end()) return false;
    *out = found->second;
    return true;
  }
  bool setInt(const QString& key, int value) override {
    values[key] = value;
    return true;
  }
  std::map<QString, int> values;
};

class NoPlayerViews : public PlayerViewsIF {
 public:
  QString positionText(int) override { return {}; }
  int playSectionNo() override { return -1; }
  int sectionStartTick(int) override { return 0; }
};

// Four variations let the user choose the style size limit; two have their own 50 KB.
class SwitchableModelMode : public ModelModeIF {
 public:
  bool isMutableStyleSizeLimit() override { return fourVariations; }
  int getStyleSizeLimit() override { return fourVariations ? -1 : 50; }
  bool fourVariations = true;
};

// The scene in a quick widget the way the main window hosts it, with the view models over a
// fake conversion core and without a song, so each test sets the screen state it needs.
// Any QML warning while it lives is recorded.
class SceneHost {
 public:
  SceneHost();

  QQuickWidget& widget() { return widget_; }
  QStringList qmlWarnings() const { return warnings_.warnings(); }

  testsupport::FakePlaybackCore core;
  SwitchableModelMode modelMode;
  NoSections sections;
  MemorySettings settings;
  PositionConverter positionConverter{core};
  SectionPlayInfo sectionPlayInfo;
  ProgressInfo progressInfo;
  ScreenArrangement screenArrangement{&positionConverter, &sections, nullptr, &settings};
  AreaSelectorViewModel areaSelectorViewModel;
  AppPreference appPreference{&core, &modelMode};
  // Read by the style-play page and the header; filled by the cases that need them.
  SectionViewModel sectionViewModel{gTavirelCore};
  TransportInfo transportInfo;
  // The edit screen's lanes, empty until a case fills the core.
  NoPlayerViews playerViews;
  testsupport::FakePlayerWindow playerWindow;
  PlayerController playerController{&playerViews, &playerWindow, &core};
  PianoRollViewModel pianoRollViewModel{positionConverter};
  SectionLabelViewModel sectionLabelViewModel{gTavirelCore, sectionViewModel, positionConverter};
  MarkerViewModel markerViewModel{core, positionConverter};
  QUndoStack undoStack;
  SectionEditor sectionEditor{
      SectionEditViews(gTavirelCore, sectionViewModel, sectionLabelViewModel, screenArrangement,
                       playerController, areaSelectorViewModel),
      undoStack, nullptr};
  PartPanelViewModel partPanelViewModel{sectionLabelViewModel, sectionEditor, positionConverter};
  StyleBeatEditorViewModel styleBeatEditorViewModel{gTavirelCore, sectionEditor};
  // Without the wave-data resource: the built-in synthesizer is listed but has no device.
  MidiDeviceWindow midiDeviceWindow{nullptr, QStringLiteral("iTQLTGData.tbl")};
  UpdateNotificationDialogModel updateNotificationDialogModel;
  ShortCutReceiver shortCutReceiver{&screenArrangement};
  // Published on the scene's context before it loads; the detail window and the re-analysis
  // popup read them.
  std::unique_ptr<DetailEdit::DetailEditWindow> detailEditWindow;
  std::unique_ptr<DetailEdit::DetailParameterWindow> detailParameterWindow;
  std::unique_ptr<DetailEdit::ReanalyzeSettingWindow> reanalyzeSettingWindow;
  // Made on the scene's context before it loads, as the main window makes it.
  std::unique_ptr<ChordPaletteWindow> chordPaletteWindow;
  // Its popups' models; no transfer starts without a case asking for one.
  FileTransferWindow fileTransferWindow{nullptr, &playerController, &screenArrangement};

 private:
  // The recorder outlives the widget and the models outlive the scene bound to them.
  QmlWarningRecorder warnings_;
  // Answers the drags the widget takes, as the main window's does.
  DragAnswerRelay dragAnswerRelay_;
  QQuickWidget widget_;

 public:
  SceneProbe probe{widget_};
};

}  // namespace qmltest
