#pragma once

#include <QList>
#include <QObject>

class SectionEditor;
class TavirelCore;

// The beat editor's working copy: a time signature per section (0-19) and the common one
// (entry 20), which sections exist, and whether one meter is edited for all. The QML edits the
// lists in place; OK hands them to the section editor. UI thread only.
class StyleBeatEditorViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isAllSection READ isAllSection WRITE setIsAllSection NOTIFY isAllSectionChanged)
  Q_PROPERTY(int selectedSectionId READ selectedSectionId WRITE setSelectedSectionId NOTIFY
                 selectedSectionIdChanged)
  Q_PROPERTY(QList<int> timeSigNumerList READ timeSigNumerList WRITE setTimeSigNumerList NOTIFY
                 timeSigNumerListChanged)
  Q_PROPERTY(QList<int> timeSigDenomList READ timeSigDenomList WRITE setTimeSigDenomList NOTIFY
                 timeSigDenomListChanged)
  Q_PROPERTY(QList<bool> sectionValidity READ sectionValidity WRITE setSectionValidity NOTIFY
                 sectionValidityChanged)

 public:
  static constexpr int kSectionCount = 20;
  static constexpr int kCommonEntry = 20;

  StyleBeatEditorViewModel(TavirelCore& core, SectionEditor& editor, QObject* parent = nullptr);

  bool isAllSection() const { return isAllSection_; }
  int selectedSectionId() const { return selectedSectionId_; }
  QList<int> timeSigNumerList() const { return timeSigNumerList_; }
  QList<int> timeSigDenomList() const { return timeSigDenomList_; }
  QList<bool> sectionValidity() const { return sectionValidity_; }

  void setIsAllSection(bool value);
  void setSelectedSectionId(int value);
  void setTimeSigNumerList(const QList<int>& value);
  void setTimeSigDenomList(const QList<int>& value);
  void setSectionValidity(const QList<bool>& value);

  // Reads the meters of the facade's sections; leaves selectedSectionId alone.
  Q_INVOKABLE void loadState();
  // All: the common meter for every section; otherwise each valid entry, the common one too.
  Q_INVOKABLE void applyToSection();

 signals:
  void isAllSectionChanged();
  void selectedSectionIdChanged();
  void timeSigNumerListChanged();
  void timeSigDenomListChanged();
  void sectionValidityChanged();

 private:
  TavirelCore& core_;
  SectionEditor& editor_;
  QList<int> timeSigNumerList_;
  QList<int> timeSigDenomList_;
  QList<bool> sectionValidity_;
  int selectedSectionId_ = 0;
  bool isAllSection_ = false;
};
