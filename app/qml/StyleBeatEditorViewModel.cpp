/*
 * Loads the core's time signatures into lists the beat editor can change freely, and hands the
 * result to the section editor on request. loadState fills three parallel lists whose index is the
 * section number, with one extra entry at the end for the common meter; applyToSection reads them
 * back by the same index. Edits stay in these lists until applyToSection runs, and another
 * loadState overwrites them.
 */
#include "app/qml/StyleBeatEditorViewModel.h"

#include <vector>

#include "app/playback/notifyingAssign.h"
#include "app/qml/SectionBeatApplier.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionInfoHelper.h"

StyleBeatEditorViewModel::StyleBeatEditorViewModel(TavirelCore& core, SectionEditor& editor,
                                                   QObject* parent)
    : QObject(parent), core_(core), editor_(editor) {}

void StyleBeatEditorViewModel::setIsAllSection(bool value) {
  notifyingAssign(this, isAllSection_, value, &StyleBeatEditorViewModel::isAllSectionChanged);
}

void StyleBeatEditorViewModel::setSelectedSectionId(int value) {
  notifyingAssign(this, selectedSectionId_, value,
                  &StyleBeatEditorViewModel::selectedSectionIdChanged);
}

void StyleBeatEditorViewModel::setTimeSigNumerList(const QList<int>& value) {
  notifyingAssign(this, timeSigNumerList_, value,
                  &StyleBeatEditorViewModel::timeSigNumerListChanged);
}

void StyleBeatEditorViewModel::setTimeSigDenomList(const QList<int>& value) {
  notifyingAssign(this, timeSigDenomList_, value,
                  &StyleBeatEditorViewModel::timeSigDenomListChanged);
}

void StyleBeatEditorViewModel::setSectionValidity(const QList<bool>& value) {
  notifyingAssign(this, sectionValidity_, value, &StyleBeatEditorViewModel::sectionValidityChanged);
}

// Rebuilds 21 entries per list. With just section 3 present at 3/4 and a common meter of 4/4, the
// numerators are 3 at index 3, 4 at index 20 and 0 elsewhere. The signals wait until the three
// lists are complete, so a slot called from here finds them at equal length.
void StyleBeatEditorViewModel::loadState() {
  timeSigNumerList_.clear();
  timeSigDenomList_.clear();
  sectionValidity_.clear();
  const SectionBeatAccessor beats = SectionBeatApplier(core_).beats();
  const SectionInfoHelper helper(core_);
  for (int section = 0; section < kSectionCount; ++section) {
    const bool valid = helper.getSecArea(section);
    sectionValidity_.append(valid);
    const tTS ts = beats.getSectionModeBeat(static_cast<MAX_SECTION_T>(section));
    timeSigNumerList_.append(valid ? ts.numerator : 0);
    timeSigDenomList_.append(valid ? ts.denominator : 0);
  }
  const tTS common = beats.getAllModeBeat();
  // The common entry counts as existing, which makes applyToSection send it along with the
  // sections.
  sectionValidity_.append(true);
  timeSigNumerList_.append(common.numerator);
  timeSigDenomList_.append(common.denominator);
  emit timeSigNumerListChanged();
  emit timeSigDenomListChanged();
  emit sectionValidityChanged();
  isAllSection_ = beats.areAllBeatsEqual();
  emit isAllSectionChanged();
}

void StyleBeatEditorViewModel::applyToSection() {
  if (isAllSection_) {
    // value() yields 0 for an index past the end, where operator[] would be out of bounds.
    editor_.editAllBeat(kCommonEntry, timeSigNumerList_.value(kCommonEntry),
                        timeSigDenomList_.value(kCommonEntry));
    return;
  }
  std::vector<tSectionBeat> entries;
  for (int i = 0; i < sectionValidity_.size(); ++i) {
    if (!sectionValidity_[i]) continue;
    entries.push_back({.numerator = timeSigNumerList_.value(i),
                       .denominator = timeSigDenomList_.value(i),
                       .sectionId = i});
  }
  editor_.editSectionBeat(entries, selectedSectionId_);
}
