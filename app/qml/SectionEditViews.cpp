/*
 * Brings the view models, the screen and the preview player back in line with the project after an
 * edit or an undo step. The steps forward to objects held by reference, which must outlive this
 * one, and showPartEdit chains several of them for a changed part.
 */
#include "app/qml/SectionEditViews.h"

#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/DetailWindowsIF.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "core/convert/TavirelCore.h"
#include "core/project/tAsgnInfo.h"

void SectionEditViews::closePanel() {
  screen_.closeSectionPannel();
}

void SectionEditViews::resendVolumes() {
  for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
    // The volume is read from the core at this moment, so the project has to be restored before
    // this runs.
    player_.setStyleVolume(part, core_.getStyleVolume(static_cast<u8>(part)), true);
  }
}

void SectionEditViews::resetAreaSelector() {
  areaSelector_.setBegTime(0);
  areaSelector_.setEndTime(0);
  areaSelector_.setOrgBegTime(0);
  areaSelector_.setOrgEndTime(0);
  areaSelector_.setSectionEditLabelVisible(false);
  LF_Smf_SeekToAreaStart();
}

void SectionEditViews::relayerLabels() {
  labels_.sortAndUpdate();
}

void SectionEditViews::reselect(int section) {
  sections_.refresh(section);
}

void SectionEditViews::showPartEdit(int section) {
  relayerLabels();
  sections_.selectSection(section);
  closePanel();
  resendVolumes();
  updateDetailWindows();
}

void SectionEditViews::updateDetailWindows() {
  // The detail windows are optional, so showPartEdit does its other steps without them.
  if (detailWindows_ == nullptr) return;
  detailWindows_->updateDetailPartModels();
  detailWindows_->closeDetailParameterWindow();
}

void SectionEditViews::closeDetailParameterWindow() {
  if (detailWindows_ != nullptr) detailWindows_->closeDetailParameterWindow();
}
