/*
 * Mirrors the core's section list and the selected section's meter and key into properties for
 * QML. updateSectionList copies which sections exist and their ticks, and selectSection then
 * settles the selection and reads key and beat; update, refresh and refreshAfterReanalyze run
 * these two in that order. The property setters change the cached value and notify, but do not
 * write to the core. Getters therefore show the state of the last read or set, not a live value.
 */
#include "app/qml/SectionViewModel.h"

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/TavirelCore.h"

namespace {

template <typename T, typename Signal>
void store(SectionViewModel* owner, T& field, const T& value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(owner->*changed)();
}

}  // namespace

// The validity list gets its full length here because updateSectionList writes it by index and
// does not append.
SectionViewModel::SectionViewModel(TavirelCore& core, QObject* parent)
    : QObject(parent), core_(core), sectionValidity_(kSectionCount, false) {}

void SectionViewModel::setSelectedSectionId(int value) {
  store(this, selectedSectionId_, value, &SectionViewModel::selectedSectionIdChanged);
}

void SectionViewModel::setTempo(int value) {
  store(this, tempo_, value, &SectionViewModel::tempoChanged);
}

void SectionViewModel::setTimeSigNumerator(int value) {
  store(this, timeSigNumerator_, value, &SectionViewModel::timeSigNumeratorChanged);
}

void SectionViewModel::setTimeSigDenominator(int value) {
  store(this, timeSigDenominator_, value, &SectionViewModel::timeSigDenominatorChanged);
}

void SectionViewModel::setAreAllBeatsEqual(bool value) {
  store(this, areAllBeatsEqual_, value, &SectionViewModel::areAllBeatsEqualChanged);
}

void SectionViewModel::setKeySigID(int value) {
  store(this, keySigID_, value, &SectionViewModel::keySigIDChanged);
}

void SectionViewModel::setSectionValidity(const QList<bool>& value) {
  store(this, sectionValidity_, value, &SectionViewModel::sectionValidityChanged);
}

int SectionViewModel::sectionStartTick(int section) {
  if (section < 0 || section >= kSectionCount) return 0;
  return static_cast<int>(sections_[static_cast<size_t>(section)].startTick);
}

int SectionViewModel::sectionEndTick(int section) {
  if (section < 0 || section >= kSectionCount) return 0;
  return static_cast<int>(sections_[static_cast<size_t>(section)].endTick);
}

void SectionViewModel::updateSectionList() {
  for (int section = 0; section < kSectionCount; ++section) {
    Section& record = sections_[static_cast<size_t>(section)];
    record.valid = false;
    unsigned long start = 0;
    unsigned long end = 0;
    const bool valid = core_.getSecArea(section, start, end);
    sectionValidity_[section] = valid;
    emit sectionValidityChanged();
    if (valid) {
      record.valid = true;
      record.sectionId = section;
      record.startTick = static_cast<unsigned>(start);
      record.endTick = static_cast<unsigned>(end);
    } else if (section == selectedSectionId_) {
      // The selected section has gone, so the choice moves to one the core still has. This can run
      // before later records are refreshed; selectSection asks the core and not sections_, so it
      // does not depend on them.
      selectSection(core_.findValidSectionByMaxSectionOrder());
    }
  }
}

// Fills the three beat fields without signals; callers emit them once their other fields are in
// place too.
void SectionViewModel::readBeat() {
  mixerMngr& mixers = core_.getMixerMngr();
  const SectionBeatAccessor beats(mixers.fabSec, mixers.initialSetup);
  const tTS beat = beats.getSectionModeBeat(static_cast<MAX_SECTION_T>(selectedSectionId_));
  timeSigNumerator_ = beat.numerator;
  timeSigDenominator_ = beat.denominator;
  areAllBeatsEqual_ = beats.areAllBeatsEqual();
}

void SectionViewModel::selectSection(int inSectionID) {
  unsigned long start = 0;
  unsigned long end = 0;
  if (inSectionID < 0 || !core_.getSecArea(inSectionID, start, end)) {
    inSectionID = core_.findValidSectionByMaxSectionOrder();
  }
  // The fields are all set before the first signal, so a slot reading several properties sees one
  // section's values. The signals go out even when nothing changed.
  selectedSectionId_ = inSectionID;
  keySigID_ = core_.getSecKeySig(inSectionID);
  readBeat();
  emit timeSigNumeratorChanged();
  emit timeSigDenominatorChanged();
  emit areAllBeatsEqualChanged();
  emit selectedSectionIdChanged();
  emit keySigIDChanged();
}

void SectionViewModel::updateBeat() {
  readBeat();
  emit timeSigNumeratorChanged();
  emit timeSigDenominatorChanged();
  emit areAllBeatsEqualChanged();
}

void SectionViewModel::update(int section) {
  updateSectionList();
  selectSection(section);
  // Tempo is read from the core in this method alone; refresh and refreshAfterReanalyze leave it.
  tempo_ = static_cast<u16>(core_.getTempoMainA());
  emit tempoChanged();
  updateBeat();
}

void SectionViewModel::refresh(int section) {
  updateSectionList();
  selectSection(section);
}

void SectionViewModel::refreshAfterReanalyze() {
  updateSectionList();
  selectSection(core_.findValidSectionByMaxSectionOrder());
}
