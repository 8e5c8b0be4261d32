#pragma once

// A timeline row of short texts, each at a tick with a thin marker line; a press shows the
// text in force at the pressed tick as a tooltip.

#include <QComboBox>

#include <vector>

#include "app/widgets/views/SmfView.h"
#include "app/widgets/views/tTextMark.h"

class TextView : public SmfView {
  Q_OBJECT

 public:
  // The section selector is the main window's section box; only the label row reads it.
  explicit TextView(QComboBox* sectionSelector);

  void refresh() override;
  const std::vector<tTextMark>& marks() const { return marks_; }
  // The tooltip text for a tick; empty here.
  virtual QString textAt(s64 tick) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  virtual void paintTexts(QPainter& painter);

  std::vector<tTextMark> marks_;
  QComboBox* sectionSelector_;
};
