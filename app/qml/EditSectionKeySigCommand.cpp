/*
 * Selects the edited section again before closing the panel and the parameter window.
 */
#include "app/qml/EditSectionKeySigCommand.h"

#include "app/qml/SectionEditViews.h"

void EditSectionKeySigCommand::refresh() {
  views().reselect(sectionId_);
  views().closePanel();
  views().closeDetailParameterWindow();
}
