/*
 * Redraws after a time signature step, beats and labels first, then the selection, and last the
 * dragged area, panel, volumes and detail windows.
 */
#include "app/qml/EditSectionTimeSigCommand.h"

#include "app/qml/SectionEditViews.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"

void EditSectionTimeSigCommand::refresh() {
  views().sections().updateBeat();
  views().labels().closeHover();
  views().labels().sortAndUpdate();
  // With all sections changed there is no single one to select again.
  if (sectionId_ < 0) {
    views().sections().refreshAfterReanalyze();
  } else {
    views().reselect(sectionId_);
  }
  views().resetAreaSelector();
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}
