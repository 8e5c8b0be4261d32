/*
 * Exposes the edit view models to QML, ties the section labels and the screen arrangement to the
 * selected section, and refreshes the views when a file's data or the marker preference is
 * applied.
 */
#include <QQmlContext>

#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"

namespace {
constexpr unsigned kLastMarkerType = MarkerViewModel::kChords;
}  // namespace

// The context stores plain pointers and takes no ownership, so these members must outlive it.
// Qt::UniqueConnection lets a repeated call add no second connection.
void MainWindow::registerEditViews(QQmlContext* context) {
  context->setContextProperty(QStringLiteral("markerViewModel"), &markerViewModel_);
  context->setContextProperty(QStringLiteral("pianoRollViewModel"), &pianoRollViewModel_);
  context->setContextProperty(QStringLiteral("sectionLabelViewModel"), &sectionLabelViewModel_);
  context->setContextProperty(QStringLiteral("sectionEditor"), &sectionEditor_);
  context->setContextProperty(QStringLiteral("partPanelViewModel"), &partPanelViewModel_);
  context->setContextProperty(QStringLiteral("styleBeatEditorViewModel"),
                              &styleBeatEditorViewModel_);
  connect(&sectionViewModel_, &SectionViewModel::selectedSectionIdChanged, &sectionLabelViewModel_,
          &SectionLabelViewModel::updateForSection, Qt::UniqueConnection);
  connect(&sectionViewModel_, &SectionViewModel::selectedSectionIdChanged, &screenArrangement_,
          &ScreenArrangement::updateForSection, Qt::UniqueConnection);
}

void MainWindow::refreshEditViewsForFile() {
  pianoRollViewModel_.update(gTavirelCore.getSmfWrk());
  sectionLabelViewModel_.refreshAll();
  markerViewModel_.update();
  if (detailEditWindow_) detailEditWindow_->updateAll();
}

void MainWindow::applyDisplayMarkerIndex() {
  const int type = appPreference_.displayMarkerIndex();
  // The cast covers both ends of the range: -1 becomes a huge unsigned value and is rejected like
  // a type above kLastMarkerType.
  if (static_cast<unsigned>(type) > kLastMarkerType) return;
  markerViewModel_.setMarkerDisplayType(type);
  markerViewModel_.update();
}
