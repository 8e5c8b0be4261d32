/*
 * Restores a snapshot straight into the core, then reads the part's volume back from it and hands
 * that to the player, so the restore must come before the refresh.
 */
#include "app/qml/EditStyleVolumeCommand.h"

#include "app/playback/PlayerController.h"
#include "app/qml/SectionEditViews.h"
#include "core/convert/TavirelCore.h"

EditStyleVolumeCommand::EditStyleVolumeCommand(const std::string& before, const std::string& after,
                                               int part, SectionEditor* editor)
    : UpdateSectionCommand(0, before, after, editor), stylePart_(part) {
  // Part 8 gets id 136 and part 16 gets 144, so edits of different parts never share an id and
  // stay separate steps.
  commandId_ = kMergeBase + part;
}

void EditStyleVolumeCommand::undo() {
  restoreInto(core(), beforeXml());
  refresh();
}

void EditStyleVolumeCommand::redo() {
  restoreInto(core(), afterXml());
  refresh();
}

void EditStyleVolumeCommand::refresh() {
  views().player().setStyleVolume(stylePart_, core().getStyleVolume(static_cast<u8>(stylePart_)),
                                  true);
}
