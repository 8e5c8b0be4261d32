/*
 * Passes the property writes through notifyingAssign, so writing back the value already held emits
 * nothing and a two-way QML binding settles there. The two label calls assign and emit directly
 * instead. Times are stored as given: no setter compares a begin with its end or adjusts the other
 * one.
 */
#include "app/qml/AreaSelectorViewModel.h"

#include "app/playback/notifyingAssign.h"

void AreaSelectorViewModel::setVisible(bool value) {
  notifyingAssign(this, visible_, value, &AreaSelectorViewModel::visibleChanged);
}

// Begin and end are announced one at a time, so a slot on the first signal still reads the old
// value of the other.
void AreaSelectorViewModel::setBegTime(int value) {
  notifyingAssign(this, begTime_, value, &AreaSelectorViewModel::begTimeChanged);
}

void AreaSelectorViewModel::setEndTime(int value) {
  notifyingAssign(this, endTime_, value, &AreaSelectorViewModel::endTimeChanged);
}

void AreaSelectorViewModel::setOrgBegTime(int value) {
  notifyingAssign(this, orgBegTime_, value, &AreaSelectorViewModel::orgBegTimeChanged);
}

void AreaSelectorViewModel::setOrgEndTime(int value) {
  notifyingAssign(this, orgEndTime_, value, &AreaSelectorViewModel::orgEndTimeChanged);
}

void AreaSelectorViewModel::setSectionEditLabelVisible(bool value) {
  notifyingAssign(this, sectionEditLabelVisible_, value,
                  &AreaSelectorViewModel::sectionEditLabelVisibleChanged);
}

// Unlike the property writes, these announce the state even when it stays as it was.
void AreaSelectorViewModel::openSectionEditoLabel() {
  sectionEditLabelVisible_ = true;
  emit sectionEditLabelVisibleChanged();
}

void AreaSelectorViewModel::closeSectionEditoLabel() {
  sectionEditLabelVisible_ = false;
  emit sectionEditLabelVisibleChanged();
}
