/*
 * Puts the screen back in step after an area change is undone or redone, taking the section's
 * ticks from the restored core instead of storing them in the command.
 */
#include "app/qml/UpdateSectionAreaCommand.h"

#include <QVariant>

#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditViews.h"
#include "core/convert/TavirelCore.h"

void UpdateSectionAreaCommand::refresh() {
  unsigned long start = 0;
  unsigned long end = 0;
  if (!core().getSecArea(sectionId_, start, end)) {
    views().reselect(-1);
    return;
  }
  views().reselect(sectionId_);
  // setProperty looks these up by name, so the strings must match the screen's property names.
  views().screen().setProperty("selectBegTime", QVariant(static_cast<int>(start)));
  views().screen().setProperty("selectEndTime", QVariant(static_cast<int>(end)));
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}
