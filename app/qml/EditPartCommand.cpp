/*
 * Refreshes through showPartEdit alone, which is given the section and not the track.
 */
#include "app/qml/EditPartCommand.h"

#include "app/qml/SectionEditViews.h"

void EditPartCommand::refresh() {
  views().showPartEdit(sectionId_);
}
