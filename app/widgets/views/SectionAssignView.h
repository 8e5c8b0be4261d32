#pragma once

// The section row of the timeline and the base of the track row: the style's sections over the
// song, an area selected with the mouse and snapped to bar lines, and the section and
// part-assignment commands of the context menu. It changes no data: every command ends in a
// signal for the main window.

#include <QAction>
#include <QColor>

#include <array>
#include <string>
#include <vector>

#include "app/widgets/views/PartArea.h"
#include "app/widgets/views/SectionArea.h"
#include "app/widgets/views/SmfView.h"

class QPainter;

class SectionAssignView : public SmfView {
  Q_OBJECT

 public:
  enum Command {
    kChangeSectionArea,
    kClearSection,
    kSwapSection,
    kChangePartAssign,
    kRemovePartAssign,
    kSwapPartAssign,
    kCommandCount
  };

  SectionAssignView();

  void refresh() override;
  // Stores the area and repaints at once.
  void setArea(u64 start, u64 end);
  void getArea(u64& start, u64& end) const;
  // Rebuilds the section and part areas from the style under construction.
  virtual void reloadSections();
  // The section number whose area holds the tick at x; -1 for none.
  int sectionAt(int x) const;

  void setLaneHeight(int height) { laneHeight_ = height; }
  int laneHeight() const { return laneHeight_; }
  void setSelectedSectionName(const std::string& name) { selectedSectionName_ = name; }
  void setAreaSnap(bool start, bool end);
  int pressedSection() const { return pressedSection_; }
  int pressedLane() const { return pressedLane_; }
  QAction* action(Command command) const { return actions_[command]; }
  const std::vector<SectionArea>& sectionAreas() const { return sectionAreas_; }
  const std::vector<PartArea>& partAreas() const { return partAreas_; }

 signals:
  void signalsUpdateSection(int section, unsigned long start, unsigned long end);
  void signalsClearSection(int section);
  void signalsSwapSection(int section1, int section2);
  // Part -1 "-", 0..7 "ch1".."ch8", 8..15 the style parts, 16 no assignment.
  void signalsChangePartAssign(int section, int track, int part);
  void signalsSwapPartAssign(int section, int track1, int track2);
  void signalsChangeArea(int start, int end);

 public slots:
  void onUpdateSection();
  void onClearSection();
  void onSwapSection();
  void onChangePartAssign();
  void onRemovePartAssign();
  void onSwapPartAssign();

 protected:
  static constexpr QColor kSectionFill{255, 255, 64};
  static constexpr QColor kSelectedSectionFill{255, 156, 255};

  virtual void drawSections(QPainter& painter);
  virtual void drawLocation(QPainter& painter);
  virtual void drawAreaStart(QPainter& painter);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  const QColor& sectionFill(const SectionArea& area) const;
  u64 areaStart_ = 0;
  u64 areaEnd_ = 0;

 private:
  void createActions();
  // The rounded event position; false when it lies outside the view.
  bool eventPoint(const QMouseEvent* event, QPoint& point) const;
  // The bar line at or before (down) or at or after (up) the tick at x.
  u64 snappedBar(int x, bool down) const;
  void logArea(const QPoint& point);
  // The pressed section's name for the part commands; false without a pressed section or lane.
  bool pressedTarget(QString& sectionDisplayName) const;

  std::vector<SectionArea> sectionAreas_;
  std::vector<PartArea> partAreas_;
  std::string selectedSectionName_;
  QPoint pressPoint_{0, 0};
  int pressedSection_ = -1;
  int pressedLane_ = 0;
  bool snapStart_ = true;
  bool snapEnd_ = false;
  int laneHeight_ = 20;
  std::array<QAction*, kCommandCount> actions_{};
};
