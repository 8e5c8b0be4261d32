/*
 * Restores a project snapshot for one edited section and then updates the views and the player
 * from the core. Every object reached through the window may be null and is skipped alone, so the
 * rest is still updated; the window itself must outlive the command.
 */
#include "app/detail/UpdateDetailParameterCommand.h"

#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/playback/PlayerController.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "core/convert/TavirelCore.h"
#include "core/project/tAsgnInfo.h"

namespace DetailEdit {
// The section id is fixed here, so undo and redo both return to the section that was edited,
// whichever one is selected by then.
UpdateDetailParameterCommand::UpdateDetailParameterCommand(int sectionId, const std::string& before,
                                                           const std::string& after,
                                                           DetailParameterWindow* window)
    : TavirelUndoCommandZlib(before, after), sectionId_(sectionId), window_(window) {}

void UpdateDetailParameterCommand::undo() {
  restore(beforeXml());
}

void UpdateDetailParameterCommand::redo() {
  restore(afterXml());
}

void UpdateDetailParameterCommand::restore(const std::vector<char>& snapshot) {
  // Has to come before the restore, so the preview is not playing while the project changes.
  window_->beginEdit(0, 0);
  restoreInto(window_->core(), snapshot);
  refresh();
}

void UpdateDetailParameterCommand::refresh() {
  if (SectionViewModel* sections = window_->sectionViewModel()) sections->refresh(sectionId_);
  if (SectionLabelViewModel* labels = window_->sectionLabelViewModel()) labels->sortAndUpdate();
  if (DetailEditWindow* detailEdit = window_->detailEditWindow()) detailEdit->updatePartModels();
  // Announced even when it was closed already, as the section editor's undo steps do.
  if (ScreenArrangement* arrangement = window_->arrangement()) arrangement->closeSectionPannel();
  if (PlayerController* player = window_->player()) {
    for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
      // Read from the core after the restore, so the player gets the volumes of the snapshot.
      player->setStyleVolume(part, window_->core().getStyleVolume(static_cast<u8>(part)), true);
    }
  }
}

}  // namespace DetailEdit
