#pragma once

#include <QObject>

class PositionConverter;
class SectionEditor;
class SectionLabelViewModel;

// The small panel of the edit view that assigns a style part to one channel of a section:
// where it opens beside the section's label, and the choice made in it. UI thread only.
class PartPanelViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(int x READ x WRITE setX NOTIFY xChanged)
  Q_PROPERTY(int y READ y WRITE setY NOTIFY yChanged)
  Q_PROPERTY(int sectionID READ sectionID WRITE setSectionID NOTIFY sectionIDChanged)

 public:
  // Room the panel needs beside a label, and its lowest top so it stays inside the lanes.
  static constexpr int kPanelRoom = 132;
  static constexpr int kRowHeight = 32;
  static constexpr int kLowestY = 437;

  // Closes itself whenever the labels' channel lists are rebuilt or the zoom changes.
  PartPanelViewModel(SectionLabelViewModel& labels, SectionEditor& editor,
                     PositionConverter& converter, QObject* parent = nullptr);

  bool visible() const { return visible_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int sectionID() const { return sectionID_; }
  int trackNo() const { return trackNo_; }

  void setVisible(bool value);
  void setX(int value);
  void setY(int value);
  void setSectionID(int value);

  // A second open for the same section and channel closes the panel.
  Q_INVOKABLE void open(int sectionID, int trackNo);
  Q_INVOKABLE void close();
  Q_INVOKABLE void decidePart(int partID);

 signals:
  void visibleChanged();
  void xChanged();
  void yChanged();
  void sectionIDChanged();

 private:
  SectionLabelViewModel& labels_;
  SectionEditor& editor_;
  PositionConverter& converter_;
  bool visible_ = false;
  int x_ = 0;
  int y_ = 0;
  int trackNo_ = 0;
  int sectionID_ = 0;
};
