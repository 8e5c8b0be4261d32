/*
 * Holds the state of a panel that open shows beside a section's label, and passes the part chosen
 * there to the editor. open stores the section and channel that decidePart later assigns to, so
 * open has to run first; setSectionID can redirect the section but not the channel.
 */
#include "app/qml/PartPanelViewModel.h"

#include <QDebug>
#include <algorithm>

#include "app/playback/notifyingAssign.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/internal/qmlLog.h"

PartPanelViewModel::PartPanelViewModel(SectionLabelViewModel& labels, SectionEditor& editor,
                                       PositionConverter& converter, QObject* parent)
    : QObject(parent), labels_(labels), editor_(editor), converter_(converter) {
  // open alone computes the position from the label, so after either change the panel would stand
  // beside the label's old place.
  connect(&labels_, &SectionLabelViewModel::sectionPartListChanged, this,
          &PartPanelViewModel::close);
  connect(&converter_, &PositionConverter::zoomChanged, this, &PartPanelViewModel::close);
}

void PartPanelViewModel::setVisible(bool value) {
  notifyingAssign(this, visible_, value, &PartPanelViewModel::visibleChanged);
}

void PartPanelViewModel::setX(int value) {
  notifyingAssign(this, x_, value, &PartPanelViewModel::xChanged);
}

void PartPanelViewModel::setY(int value) {
  notifyingAssign(this, y_, value, &PartPanelViewModel::yChanged);
}

void PartPanelViewModel::setSectionID(int value) {
  notifyingAssign(this, sectionID_, value, &PartPanelViewModel::sectionIDChanged);
}

void PartPanelViewModel::open(int sectionID, int trackNo) {
  qCDebug(qmlLog) << "PartPanelViewModel::open" << sectionID << trackNo;
  if (visible_ && sectionID_ == sectionID && trackNo_ == trackNo) {
    visible_ = false;
  } else {
    visible_ = true;
    sectionID_ = sectionID;
    trackNo_ = trackNo;
    const SectionLabelViewModel::LabelRecord& label = labels_.labelRecord(sectionID);
    const int left = static_cast<int>(label.begX);
    const int right = static_cast<int>(label.endX);
    // With the song ending at x 1252, a label from 1100 to 1200 lacks 132 pixels to its right, so
    // the panel goes to 968.
    const int maxX = std::max(1, converter_.getMaxXPos());
    // Right of the label while the panel fits before the song's end, else left of it.
    x_ = right + kPanelRoom < maxX ? right : left - kPanelRoom;
    // Channel 13 gives 416; channel 14 would give 448 and is held at 437.
    y_ = std::min(trackNo * kRowHeight, kLowestY);
    // The signals follow once all fields are set, so a slot reading several of them sees one
    // consistent position.
    emit sectionIDChanged();
    emit xChanged();
    emit yChanged();
  }
  emit visibleChanged();
}

void PartPanelViewModel::close() {
  if (!visible_) return;
  visible_ = false;
  emit visibleChanged();
}

void PartPanelViewModel::decidePart(int partID) {
  editor_.assignPart(sectionID_, trackNo_, partID);
  visible_ = false;
  emit visibleChanged();
}
