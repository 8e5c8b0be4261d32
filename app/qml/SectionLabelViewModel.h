#pragma once

#include <QObject>
#include <QVariantList>
#include <array>
#include <vector>

class PositionConverter;
class SectionViewModel;
class TavirelCore;

// The section label lane of the edit view: one label per section over the timeline, labels
// that overlap stacked in layers, overlapping areas grouped so one background is drawn per
// group, a hover stack for crowded groups, and per section the style part and usability of
// each song channel. UI thread only.
class SectionLabelViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList sectionInfoList READ sectionInfoList WRITE setSectionInfoList NOTIFY
                 sectionInfoListChanged)
  Q_PROPERTY(QVariantList sectionPartList READ sectionPartList WRITE setSectionPartList NOTIFY
                 sectionPartListChanged)
  Q_PROPERTY(QVariantList sectionValidTrackList READ sectionValidTrackList WRITE
                 setSectionValidTrackList NOTIFY sectionValidTrackListChanged)
  Q_PROPERTY(QVariantList sectionHoverList READ sectionHoverList WRITE setSectionHoverList NOTIFY
                 sectionHoverListChanged)
  Q_PROPERTY(QVariantList groupFirstFlagList READ groupFirstFlagList WRITE setGroupFirstFlagList
                 NOTIFY groupFirstFlagListChanged)
  Q_PROPERTY(int hoverRectX READ hoverRectX WRITE setHoverRectX NOTIFY hoverRectXChanged)
  Q_PROPERTY(
      int hoverRectWidth READ hoverRectWidth WRITE setHoverRectWidth NOTIFY hoverRectWidthChanged)
  Q_PROPERTY(int hoverRectHeight READ hoverRectHeight WRITE setHoverRectHeight NOTIFY
                 hoverRectHeightChanged)
  Q_PROPERTY(bool hoverOn READ hoverOn WRITE setHoverOn NOTIFY hoverOnChanged)

 public:
  static constexpr int kSectionCount = 20;
  static constexpr int kChannelCount = 16;
  // Vertical place of the lowest label of a stack, and of each hover entry below the last.
  static constexpr unsigned kLabelRowStep = 22;
  static constexpr int kHoverRowHeight = 23;
  // The selected section's label is drawn over every stack.
  static constexpr unsigned kSelectedLayer = 100;
  // Positions inside an entry of sectionInfoList and sectionHoverList.
  enum EntryField { kNameID = 0, kBegxID, kEndxID, kAreaEndxID, kSectionID, kYPosID };

  struct LabelRecord {
    int sectionId = 0;
    unsigned begX = 0;
    unsigned endX = 0;
    unsigned areaEndX = 0;
    unsigned yPos = 0;
    unsigned layer = 0;
  };

  SectionLabelViewModel(TavirelCore& core, SectionViewModel& sections, PositionConverter& converter,
                        QObject* parent = nullptr);

  QVariantList sectionInfoList() const { return sectionInfoList_; }
  QVariantList sectionPartList() const { return sectionPartList_; }
  QVariantList sectionValidTrackList() const { return sectionValidTrackList_; }
  QVariantList sectionHoverList() const { return sectionHoverList_; }
  QVariantList groupFirstFlagList() const { return groupFirstFlagList_; }
  int hoverRectX() const { return hoverRectX_; }
  int hoverRectWidth() const { return hoverRectWidth_; }
  int hoverRectHeight() const { return hoverRectHeight_; }
  bool hoverOn() const { return hoverOn_; }

  void setSectionInfoList(const QVariantList& value);
  void setSectionPartList(const QVariantList& value);
  void setSectionValidTrackList(const QVariantList& value);
  void setSectionHoverList(const QVariantList& value);
  void setGroupFirstFlagList(const QVariantList& value);
  void setHoverRectX(int value);
  void setHoverRectWidth(int value);
  void setHoverRectHeight(int value);
  void setHoverOn(bool value);

  // The label as last laid out; an absent section keeps its stale record.
  const LabelRecord& labelRecord(int section) const;
  int labelMinWidth() const { return labelMinWidth_; }

  // Labels, layers and groups for the current areas and zoom.
  void update();
  // After a song is loaded: labels and both channel lists.
  void refreshAll();
  // After an edit or an undo step: the channel lists.
  void sortAndUpdate();
  void updateAfterReanalyze();

  Q_INVOKABLE bool openHover(int inSectionID);
  Q_INVOKABLE void closeHover();
  Q_INVOKABLE bool isHovered(int inSectionID) const;

 public slots:
  void updateForSection();

 signals:
  void sectionInfoListChanged();
  // Declared for the QML side; never emitted.
  void selectedSectionIdChanged();
  void sectionPartListChanged();
  void sectionValidTrackListChanged();
  void sectionHoverListChanged();
  void groupFirstFlagListChanged();
  void hoverRectXChanged();
  void hoverRectWidthChanged();
  void hoverRectHeightChanged();
  void hoverOnChanged();

 private:
  using Matrix = std::array<std::array<bool, kSectionCount>, kSectionCount>;
  using GroupSizes = std::array<int, kSectionCount>;

  bool present(int section) const;
  // Groups of sections whose extents overlap, chains included; touching extents do not.
  void findOverlapGroups(bool areaExtents, Matrix& matrix, GroupSizes& sizes) const;
  void layerOverlappingLabels();
  void updateGroupFirstFlags();
  // Start tick, then Intro, Main, Fill, Break, Ending, then variation.
  void sortLayeredSection(std::vector<int>& sections) const;
  bool calcHoverPosition(int section);
  QVariantList entryOf(const LabelRecord& record) const;
  void updateSectionPartList();
  void updateSectionValidTrackList();

  TavirelCore& core_;
  SectionViewModel& sections_;
  PositionConverter& converter_;

  QVariantList sectionInfoList_;
  QVariantList sectionPartList_;
  QVariantList sectionValidTrackList_;
  QVariantList sectionHoverList_;
  QVariantList groupFirstFlagList_;
  int hoverRectX_ = 0;
  int hoverRectWidth_ = 0;
  int hoverRectHeight_ = 0;
  bool hoverOn_ = false;

  int labelMinWidth_ = 60;
  std::array<LabelRecord, kSectionCount> labels_{};
  Matrix labelMatrix_{};
  GroupSizes labelGroupSize_{};
  Matrix areaMatrix_{};
  GroupSizes areaGroupSize_{};
  std::array<bool, kSectionCount> groupFirst_{};
  std::vector<LabelRecord> hoverEntries_;
};
