#pragma once

// The edit view's models wired over the shared analysed song the way the main window wires
// them, with the player's window and the settings faked. One at a time: it points the
// playback globals at itself while it lives.

#include <QUndoStack>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/playback/PlayerController.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/TavirelPlaybackCore.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/PartPanelViewModel.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/StyleBeatEditorViewModel.h"
#include "app/qml/UsageLogIF.h"
#include "tests/support/FakePlayerHost.h"

namespace testsupport {

class EditModelsOverSong : public PlayerViewsIF,
                           public IntSettingsIF,
                           public ScreenArrangement::Notification,
                           public UsageLogIF {
 public:
  // core: the shared analysed song, as the analysis left it; put back so when the models go.
  explicit EditModelsOverSong(TavirelCore& core);
  ~EditModelsOverSong() override;
  EditModelsOverSong(const EditModelsOverSong&) = delete;
  EditModelsOverSong& operator=(const EditModelsOverSong&) = delete;

  // What the main window does after an open: converter, sections, labels, the player's length.
  void showOpenedSong();
  // The project text as the engine would save it for undo now.
  std::string projectText() const;

  QString positionText(int tick) override { return positionConverter.positionText(tick); }
  int playSectionNo() override { return -1; }
  int sectionStartTick(int section) override { return sectionViewModel.sectionStartTick(section); }
  bool getInt(const QString&, int*) override { return false; }
  bool setInt(const QString&, int) override { return true; }
  void notifyUiStatus(int) override {}
  MainWindowPlace mainWindowPlace() const override { return {}; }
  void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override {
    events.push_back({name, keys, values});
  }
  std::string usageSectionName(int section) override { return "S" + std::to_string(section); }
  std::string usagePartName(int part) override {
    return part == 10 ? "Bass" : "P" + std::to_string(part);
  }
  // How often the preview was stopped so far.
  int previewStops() const;
  // The beat editor's OK in its section mode with one section's numerator changed.
  void giveSectionNumerator(int section, int numerator);

  TavirelCore& core;
  TavirelPlaybackCore playbackCore{core};
  FakePlayerWindow window;
  PositionConverter positionConverter{playbackCore};
  SectionViewModel sectionViewModel{core};
  SectionLabelViewModel sectionLabelViewModel{core, sectionViewModel, positionConverter};
  AreaSelectorViewModel areaSelectorViewModel;
  QUndoStack undoStack;
  ScreenArrangement screenArrangement{&positionConverter, &sectionViewModel, this, this};
  PlayerController playerController{this, &window, &playbackCore};
  SectionEditor sectionEditor{
      SectionEditViews(core, sectionViewModel, sectionLabelViewModel, screenArrangement,
                       playerController, areaSelectorViewModel),
      undoStack, this};
  PartPanelViewModel partPanelViewModel{sectionLabelViewModel, sectionEditor, positionConverter};
  StyleBeatEditorViewModel styleBeatEditorViewModel{core, sectionEditor};
  std::vector<FakePlayerWindow::Event> events;
};

// The models over the shared song; null when the song is missing (analysedRealSongProblem()
// says why).
std::unique_ptr<EditModelsOverSong> editModelsOverRestoredSong();

}  // namespace testsupport
