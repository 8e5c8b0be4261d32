/*
 * Wires the edit models over the shared song and points the playback globals at this object's
 * members. The factory function prepares the application and the fake devices, then the song, then
 * the models; the destructor detaches the globals and restores the song for the next user.
 */
#include "tests/support/EditModelsOverSong.h"

#include <algorithm>

#include "app/playback/SongTransport.h"
#include "app/playback/playbackReset.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/projectText.h"

namespace testsupport {

EditModelsOverSong::EditModelsOverSong(TavirelCore& core) : core(core) {
  g_playbackCore = &playbackCore;
  g_playerWindow = &window;
  LF_Smf_Load();
}

EditModelsOverSong::~EditModelsOverSong() {
  // Members go in reverse order, so sectionEditor would be gone before undoStack; clearing here
  // drops the commands while the models still exist.
  undoStack.clear();
  playback_ResetModules();
  g_playerWindow = nullptr;
  g_playbackCore = nullptr;
  // The cases edit the shared song; the other users of it take it as the analysis left it.
  restoreAnalysedRealSong();
}

void EditModelsOverSong::showOpenedSong() {
  LF_Smf_SetSongLength(static_cast<s32>(core.getSongLength()));
  positionConverter.update();
  sectionViewModel.update(-1);
  sectionLabelViewModel.refreshAll();
}

std::string EditModelsOverSong::projectText() const {
  return testsupport::projectText(core);
}

int EditModelsOverSong::previewStops() const {
  return static_cast<int>(
      std::count_if(window.calls.begin(), window.calls.end(),
                    [](const auto& c) { return c.name == "resetSectionPlayState"; }));
}

void EditModelsOverSong::giveSectionNumerator(int section, int numerator) {
  StyleBeatEditorViewModel& beats = styleBeatEditorViewModel;
  beats.loadState();
  beats.setIsAllSection(false);
  QList<int> numerators = beats.timeSigNumerList();
  // Changes one entry of a copied list, so section must be a valid index: section 2 with numerator
  // 3 turns 4,4,4,4 into 4,4,3,4.
  numerators[section] = numerator;
  beats.setTimeSigNumerList(numerators);
  beats.setSelectedSectionId(section);
  beats.applyToSection();
}

std::unique_ptr<EditModelsOverSong> editModelsOverRestoredSong() {
  ensureQtApplication();
  // Put in before the song and the models are built, because the device factory must not be in use
  // yet.
  fakeDeviceSystems();
  TavirelCore* core = analysedRealSong();
  if (core == nullptr) return nullptr;
  return std::make_unique<EditModelsOverSong>(*core);
}

}  // namespace testsupport
