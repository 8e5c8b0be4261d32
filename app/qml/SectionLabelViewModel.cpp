/*
 * Turns section areas into label rectangles in pixels, stacks those that overlap and publishes the
 * result as lists for QML. In update(), ticks become x positions in labels_, then
 * findOverlapGroups() fills one matrix from label extents, which gives rows and layers, and one
 * from area extents, which gives the group-first flags. The hover stack reads the label matrix and
 * records left by the latest update(), so openHover() finds nothing before a layout exists. The
 * two channel lists come from the core, independent of the layout.
 */
#include "app/qml/SectionLabelViewModel.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <tuple>

#include "app/playback/notifyingAssign.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/internal/qmlLog.h"
#include "core/convert/TavirelCore.h"
#include "core/model/nameTables.h"

namespace {

struct DisplayGroup {
  int group;
  int variation;
};

// (group, variation) by section number; groups 0 Intro, 1 Main, 2 Fill, 3 Break, 4 Ending.
// Sections the panel never offers sort first.
constexpr std::array<DisplayGroup, SectionLabelViewModel::kSectionCount> kDisplayGroups = {{
    {1, 0}, {1, 1},   {1, 2}, {1, 3}, {2, 0}, {2, 1},   {2, 2},   {2, 3}, {0, 0},   {0, 1},
    {0, 2}, {-1, -1}, {4, 0}, {4, 1}, {4, 2}, {-1, -1}, {-1, -1}, {3, 0}, {-1, -1}, {-1, -1},
}};

// Channel attributes in this range carry a part.
constexpr u8 kFirstUsableAttribute = 1;
// SectionInfoHelper::getAtri() tests the same range, 1 to 11, with its own literals, so both must
// change together.
constexpr u8 kLastUsableAttribute = 11;

}  // namespace

SectionLabelViewModel::SectionLabelViewModel(TavirelCore& core, SectionViewModel& sections,
                                             PositionConverter& converter, QObject* parent)
    : QObject(parent), core_(core), sections_(sections), converter_(converter) {}

void SectionLabelViewModel::setSectionInfoList(const QVariantList& value) {
  notifyingAssign(this, sectionInfoList_, value, &SectionLabelViewModel::sectionInfoListChanged);
}

void SectionLabelViewModel::setSectionPartList(const QVariantList& value) {
  notifyingAssign(this, sectionPartList_, value, &SectionLabelViewModel::sectionPartListChanged);
}

void SectionLabelViewModel::setSectionValidTrackList(const QVariantList& value) {
  notifyingAssign(this, sectionValidTrackList_, value,
                  &SectionLabelViewModel::sectionValidTrackListChanged);
}

void SectionLabelViewModel::setSectionHoverList(const QVariantList& value) {
  notifyingAssign(this, sectionHoverList_, value, &SectionLabelViewModel::sectionHoverListChanged);
}

void SectionLabelViewModel::setGroupFirstFlagList(const QVariantList& value) {
  notifyingAssign(this, groupFirstFlagList_, value,
                  &SectionLabelViewModel::groupFirstFlagListChanged);
}

void SectionLabelViewModel::setHoverRectX(int value) {
  notifyingAssign(this, hoverRectX_, value, &SectionLabelViewModel::hoverRectXChanged);
}

void SectionLabelViewModel::setHoverRectWidth(int value) {
  notifyingAssign(this, hoverRectWidth_, value, &SectionLabelViewModel::hoverRectWidthChanged);
}

void SectionLabelViewModel::setHoverRectHeight(int value) {
  notifyingAssign(this, hoverRectHeight_, value, &SectionLabelViewModel::hoverRectHeightChanged);
}

// Changes the flag alone: the hover entries stay, and isHovered() goes on answering from them.
void SectionLabelViewModel::setHoverOn(bool value) {
  notifyingAssign(this, hoverOn_, value, &SectionLabelViewModel::hoverOnChanged);
}

// Out-of-range numbers are clamped, so -1 reads section 0 and 25 reads section 19. The reference
// points into labels_, whose contents the next update() overwrites in place.
const SectionLabelViewModel::LabelRecord& SectionLabelViewModel::labelRecord(int section) const {
  return labels_[static_cast<size_t>(std::clamp(section, 0, kSectionCount - 1))];
}

bool SectionLabelViewModel::present(int section) const {
  return sections_.sections()[static_cast<size_t>(section)].valid;
}

// Positions must be set before layering, and layering must come before the selected section is
// raised, since each step writes over layers set by the one before.
void SectionLabelViewModel::update() {
  labelMinWidth_ = converter_.sectionLabelMinWidth();
  for (int n = 0; n < kSectionCount; ++n) {
    if (!present(n)) continue;
    const SectionViewModel::Section& section = sections_.sections()[static_cast<size_t>(n)];
    LabelRecord& label = labels_[static_cast<size_t>(n)];
    label.sectionId = n;
    label.begX = static_cast<unsigned>(converter_.timeToX(static_cast<int>(section.startTick)));
    label.areaEndX = static_cast<unsigned>(converter_.timeToX(static_cast<int>(section.endTick)));
    // Compared signed: an end left of the start still gets the minimum width.
    const bool narrow =
        static_cast<int>(label.areaEndX) - static_cast<int>(label.begX) < labelMinWidth_;
    // endX is where the drawn label ends, areaEndX where the area does. With a minimum of 60, a
    // label from 200 to 230 gets endX 260 while areaEndX stays 230.
    label.endX = narrow ? label.begX + static_cast<unsigned>(labelMinWidth_) : label.areaEndX;
    label.yPos = 0;
    label.layer = 0;
  }
  layerOverlappingLabels();
  updateGroupFirstFlags();
  const int selected = sections_.selectedSectionId();
  if (selected >= 0 && selected < kSectionCount && present(selected)) {
    labels_[static_cast<size_t>(selected)].layer = kSelectedLayer;
  }

  std::vector<LabelRecord> drawn;
  for (int n = 0; n < kSectionCount; ++n) {
    if (present(n)) drawn.push_back(labels_[static_cast<size_t>(n)]);
  }
  // entryOf() leaves the layer out, so the order of the list carries it: higher layers come later,
  // and equal layers keep section order.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const LabelRecord& a, const LabelRecord& b) { return a.layer < b.layer; });
  closeHover();
  sectionInfoList_.clear();
  // The QVariant wrapper keeps each entry nested; appending a bare QVariantList would add its
  // fields one by one to the outer list.
  for (const LabelRecord& label : drawn) sectionInfoList_.append(QVariant(entryOf(label)));
  emit sectionInfoListChanged();
  groupFirstFlagList_.clear();
  // This list is indexed by section number and has 20 entries, unlike sectionInfoList_, which
  // holds only present sections in layer order.
  for (bool first : groupFirst_) groupFirstFlagList_.append(first);
  emit groupFirstFlagListChanged();
}

void SectionLabelViewModel::refreshAll() {
  update();
  updateSectionPartList();
  updateSectionValidTrackList();
}

void SectionLabelViewModel::sortAndUpdate() {
  updateSectionPartList();
  updateSectionValidTrackList();
}

void SectionLabelViewModel::updateAfterReanalyze() {
  closeHover();
  updateSectionPartList();
  updateSectionValidTrackList();
  update();
}

void SectionLabelViewModel::updateForSection() {
  updateAfterReanalyze();
}

// Works on copies of the extents, so growing them for a merge does not alter labels_. Absent
// sections are skipped because their records are stale; their rows stay empty and their size is 0.
void SectionLabelViewModel::findOverlapGroups(bool areaExtents, Matrix& matrix,
                                              GroupSizes& sizes) const {
  matrix = Matrix{};
  std::array<unsigned, kSectionCount> left{};
  std::array<unsigned, kSectionCount> right{};
  for (int n = 0; n < kSectionCount; ++n) {
    const LabelRecord& label = labels_[static_cast<size_t>(n)];
    left[static_cast<size_t>(n)] = label.begX;
    right[static_cast<size_t>(n)] = areaExtents ? label.areaEndX : label.endX;
  }
  for (size_t i = 0; i < kSectionCount; ++i) {
    if (!present(static_cast<int>(i))) continue;
    bool markedNew = true;
    // Each pair takes the union of both extents, so a chain of overlaps joins one group.
    while (markedNew) {
      // A grown extent may now reach a section passed over earlier, so the scan repeats until
      // nothing new joins. With 0-60, 100-160 and 50-110, the first pass joins the third and
      // widens the first to 0-110; the second pass then joins 100-160.
      markedNew = false;
      for (size_t k = 0; k < kSectionCount; ++k) {
        if (!present(static_cast<int>(k))) continue;
        if (k == i) {
          matrix[i][i] = true;
          continue;
        }
        // The strict comparison keeps an end at 100 and a start at 100 apart. Pairs already marked
        // are skipped, which is also what lets the loop end.
        if (matrix[i][k] || !(left[i] < right[k] && left[k] < right[i])) continue;
        matrix[i][k] = matrix[k][i] = true;
        left[i] = left[k] = std::min(left[i], left[k]);
        right[i] = right[k] = std::max(right[i], right[k]);
        markedNew = true;
      }
    }
  }
  for (size_t i = 0; i < kSectionCount; ++i) {
    sizes[i] = static_cast<int>(std::count(matrix[i].begin(), matrix[i].end(), true));
  }
}

void SectionLabelViewModel::sortLayeredSection(std::vector<int>& sections) const {
  qCDebug(qmlLog) << "sortLayeredSection" << sections.size();
  // The order uses ticks, not pixels, so labels that share an x at a coarse zoom still stack in
  // time order.
  auto key = [this](int n) {
    const DisplayGroup& group = kDisplayGroups[static_cast<size_t>(n)];
    return std::make_tuple(sections_.sections()[static_cast<size_t>(n)].startTick, group.group,
                           group.variation);
  };
  std::stable_sort(sections.begin(), sections.end(),
                   [&key](int a, int b) { return key(a) < key(b); });
}

void SectionLabelViewModel::layerOverlappingLabels() {
  findOverlapGroups(false, labelMatrix_, labelGroupSize_);
  groupFirst_.fill(false);
  std::array<bool, kSectionCount> visited{};
  for (size_t n = 0; n < kSectionCount; ++n) {
    // A size below 2 means an absent section or a lone label; the lone label keeps row 0 and layer
    // 0 from update().
    if (labelGroupSize_[n] < 2 || visited[n]) continue;
    std::vector<int> members;
    for (size_t k = 0; k < kSectionCount; ++k) {
      if (labelMatrix_[n][k]) members.push_back(static_cast<int>(k));
    }
    sortLayeredSection(members);
    const unsigned last = static_cast<unsigned>(members.size()) - 1;
    // A group has at least two members here, so the divisor is never 0. Three labels give step 11
    // and rows 0, 11 and 22 with layers 2, 1 and 0.
    const unsigned step = kLabelRowStep / last;
    // The earliest label goes on top; the last one sits on the lowest row.
    for (unsigned i = 0; i < last; ++i) {
      LabelRecord& label = labels_[static_cast<size_t>(members[i])];
      label.yPos = step * i;
      label.layer = last - i;
      visited[static_cast<size_t>(members[i])] = true;
    }
    // Set outright because the division can round down: with four labels the step is 7, giving 0,
    // 7 and 14, and the last label still lands on 22.
    labels_[static_cast<size_t>(members[last])].yPos = kLabelRowStep;
  }
}

void SectionLabelViewModel::updateGroupFirstFlags() {
  findOverlapGroups(true, areaMatrix_, areaGroupSize_);
  groupFirst_.fill(false);
  std::array<bool, kSectionCount> visited{};
  for (size_t n = 0; n < kSectionCount; ++n) {
    // Without this skip, the size 0 of an absent section would pass the next test and flag it.
    if (!present(static_cast<int>(n))) continue;
    if (areaGroupSize_[n] < 2) {
      groupFirst_[n] = true;
      continue;
    }
    if (visited[n]) continue;
    std::vector<int> members;
    for (size_t k = 0; k < kSectionCount; ++k) {
      if (areaMatrix_[n][k]) members.push_back(static_cast<int>(k));
    }
    // Members were gathered by section number and the sort is stable, so of areas starting
    // together the lowest number gets the flag. The display groups play no part.
    std::stable_sort(members.begin(), members.end(), [this](int a, int b) {
      return sections_.sections()[static_cast<size_t>(a)].startTick <
             sections_.sections()[static_cast<size_t>(b)].startTick;
    });
    groupFirst_[static_cast<size_t>(members.front())] = true;
    for (int member : members) visited[static_cast<size_t>(member)] = true;
  }
}

QVariantList SectionLabelViewModel::entryOf(const LabelRecord& record) const {
  return {QStringLiteral("dummy"), record.begX,      record.endX,
          record.areaEndX,         record.sectionId, record.yPos};
}

// hoverOn_ takes the result, so asking for a section with fewer than three stacked labels closes a
// stack opened before.
bool SectionLabelViewModel::openHover(int inSectionID) {
  hoverOn_ = calcHoverPosition(inSectionID);
  if (!hoverOn_) {
    emit sectionInfoListChanged();
    sectionHoverList_.clear();
    hoverEntries_.clear();
  }
  emit hoverOnChanged();
  emit sectionInfoListChanged();
  return hoverOn_;
}

bool SectionLabelViewModel::calcHoverPosition(int section) {
  if (section < 0 || section >= kSectionCount) return false;
  const int count = labelGroupSize_[static_cast<size_t>(section)];
  qCDebug(qmlLog) << "calcHoverPosition" << count;
  // A stack of two shows both labels already.
  if (count < 3) return false;
  sectionHoverList_.clear();
  hoverEntries_.clear();
  std::vector<int> members;
  for (int k = 0; k < kSectionCount; ++k) {
    if (labelMatrix_[static_cast<size_t>(section)][static_cast<size_t>(k)] || k == section) {
      members.push_back(k);
    }
  }
  sortLayeredSection(members);
  unsigned left = UINT_MAX;
  unsigned right = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    // A copy, so the hover row does not disturb the label's yPos in the lane. Three entries get
    // rows 0, 22 and 44, and a rectangle 69 high.
    LabelRecord entry = labels_[static_cast<size_t>(members[i])];
    entry.yPos = kLabelRowStep * static_cast<unsigned>(i);
    hoverEntries_.push_back(entry);
    sectionHoverList_.append(QVariant(entryOf(entry)));
    left = std::min(left, entry.begX);
    right = std::max(right, entry.endX);
  }
  hoverRectX_ = static_cast<int>(left);
  hoverRectWidth_ = static_cast<int>(right - left);
  hoverRectHeight_ = kHoverRowHeight * static_cast<int>(hoverEntries_.size());
  emit hoverRectXChanged();
  emit hoverRectWidthChanged();
  emit hoverRectHeightChanged();
  emit sectionHoverListChanged();
  return true;
}

void SectionLabelViewModel::closeHover() {
  qCDebug(qmlLog) << "closeHover";
  emit sectionInfoListChanged();
  hoverOn_ = false;
  sectionHoverList_.clear();
  hoverEntries_.clear();
  emit hoverOnChanged();
}

bool SectionLabelViewModel::isHovered(int inSectionID) const {
  return std::any_of(
      hoverEntries_.begin(), hoverEntries_.end(),
      [inSectionID](const LabelRecord& entry) { return entry.sectionId == inSectionID; });
}

// Keeps one inner list per section number, so positions stay aligned: 16 part values, or an empty
// list when no style section bears the name or its area is empty.
void SectionLabelViewModel::updateSectionPartList() {
  const CFabricateSec& style = core_.getAnadInfo().fabSec;
  sectionPartList_.clear();
  for (int n = 0; n < kSectionCount; ++n) {
    QVariantList parts;
    for (int index = 0; index < style.getSectionSize(); ++index) {
      // The first name match decides, even when its area is empty.
      if (style.compareName(index, sectionName[static_cast<size_t>(n)])) continue;
      if (style.getTimeS(index) < style.getTimeE(index)) {
        for (u8 channel = 0; channel < kChannelCount; ++channel) {
          parts.append(static_cast<int>(style.getStylePart(index, channel)));
        }
      }
      break;
    }
    sectionPartList_.append(QVariant(parts));
  }
  emit sectionPartListChanged();
}

// Channels are tested for all 20 section numbers, present or not; an attribute of 0 or 12 gives 0.
void SectionLabelViewModel::updateSectionValidTrackList() {
  sectionValidTrackList_.clear();
  for (int n = 0; n < kSectionCount; ++n) {
    QVariantList valid;
    for (u8 channel = 0; channel < kChannelCount; ++channel) {
      const u8 attribute = core_.getAtri(n, channel);
      valid.append(attribute >= kFirstUsableAttribute && attribute <= kLastUsableAttribute ? 1 : 0);
    }
    sectionValidTrackList_.append(QVariant(valid));
  }
  emit sectionValidTrackListChanged();
}
