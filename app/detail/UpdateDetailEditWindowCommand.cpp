/*
 * Puts a whole project snapshot back into the core and then lets everything that shows or plays it
 * read the core again. The window pointer is used unchecked and must outlive the command, while
 * the arrangement, labels and player may each be null and are then skipped.
 */
#include "app/detail/UpdateDetailEditWindowCommand.h"

#include "app/detail/DetailEditWindow.h"
#include "app/playback/PlayerController.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionLabelViewModel.h"
#include "core/convert/TavirelCore.h"
#include "core/project/tAsgnInfo.h"

namespace DetailEdit {
UpdateDetailEditWindowCommand::UpdateDetailEditWindowCommand(const std::string& before,
                                                             const std::string& after,
                                                             DetailEditWindow* window)
    : TavirelUndoCommandZlib(before, after), window_(window) {}

void UpdateDetailEditWindowCommand::undo() {
  restore(beforeXml());
}

void UpdateDetailEditWindowCommand::redo() {
  restore(afterXml());
}

void UpdateDetailEditWindowCommand::restore(const std::vector<char>& snapshot) {
  window_->beginEdit(0, 0);
  restoreInto(window_->core(), snapshot);
  // Must follow restoreInto(), because the models and volumes are read from the core.
  refresh();
}

void UpdateDetailEditWindowCommand::refresh() {
  // The players take the restored mixer state first.
  emit window_->signalCancelButton();
  window_->updateAll();
  // Announced even when it was closed already, as the section editor's undo steps do.
  if (ScreenArrangement* arrangement = window_->arrangement()) arrangement->closeSectionPannel();
  if (SectionLabelViewModel* labels = window_->sectionLabels()) labels->sortAndUpdate();
  if (PlayerController* player = window_->player()) {
    // Both bounds belong to the range. Each volume comes from the restored core, so the player
    // does not keep the one set before the undo or redo.
    for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
      player->setStyleVolume(part, window_->core().getStyleVolume(static_cast<u8>(part)), true);
    }
  }
}

}  // namespace DetailEdit
