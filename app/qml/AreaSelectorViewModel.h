/*
 * Offers the edit view's selection state to QML as notifying properties: bindings read through the
 * inline getters, write through the setters, and read again when the matching signal arrives. The
 * invokable pair drives the same flag as the label property, but its signal goes out on each call.
 */
#pragma once

#include <QObject>

// The time range the user drags out in the edit view's piano roll, in song ticks, and whether
// its label (which opens the section panel) shows. UI thread only.
class AreaSelectorViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(int begTime READ begTime WRITE setBegTime NOTIFY begTimeChanged)
  Q_PROPERTY(int endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
  Q_PROPERTY(int orgBegTime READ orgBegTime WRITE setOrgBegTime NOTIFY orgBegTimeChanged)
  Q_PROPERTY(int orgEndTime READ orgEndTime WRITE setOrgEndTime NOTIFY orgEndTimeChanged)
  Q_PROPERTY(bool sectionEditLabelVisible READ sectionEditLabelVisible WRITE
                 setSectionEditLabelVisible NOTIFY sectionEditLabelVisibleChanged)

 public:
  using QObject::QObject;

  bool visible() const { return visible_; }
  int begTime() const { return begTime_; }
  int endTime() const { return endTime_; }
  int orgBegTime() const { return orgBegTime_; }
  int orgEndTime() const { return orgEndTime_; }
  bool sectionEditLabelVisible() const { return sectionEditLabelVisible_; }

  void setVisible(bool value);
  void setBegTime(int value);
  void setEndTime(int value);
  void setOrgBegTime(int value);
  void setOrgEndTime(int value);
  void setSectionEditLabelVisible(bool value);

  // Callable from QML by name. Opening a label that already shows emits again, so handlers of the
  // signal run a second time.
  Q_INVOKABLE void openSectionEditoLabel();
  Q_INVOKABLE void closeSectionEditoLabel();

 signals:
  void visibleChanged();
  void begTimeChanged();
  void endTimeChanged();
  void orgBegTimeChanged();
  void orgEndTimeChanged();
  void sectionEditLabelVisibleChanged();

 private:
  // These first values are set without a signal; bindings pick them up on their first read.
  bool visible_ = true;
  int begTime_ = 0;
  int endTime_ = 0;
  // Kept apart from begTime_ and endTime_: moving the range leaves this pair as it was until its
  // own setters write it.
  int orgBegTime_ = 0;
  int orgEndTime_ = 0;
  bool sectionEditLabelVisible_ = false;
};
