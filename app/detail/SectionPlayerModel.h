#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace DetailEdit {

// Labels and colour gradients of the fifteen section columns of the detail-edit views
// (Intro A-C, Main A-D, Fill In AA-DD, the break, Ending A-C). Constant data only.
class SectionPlayerModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList startGradients_ MEMBER startGradients_ CONSTANT)
  Q_PROPERTY(QStringList endGradients_ MEMBER endGradients_ CONSTANT)
  Q_PROPERTY(QStringList sectionNames_ MEMBER sectionNames_ CONSTANT)
  Q_PROPERTY(QStringList sectionNames2Variation_ MEMBER sectionNames2Variation_ CONSTANT)

 public:
  static constexpr int kColumnCount = 15;

  explicit SectionPlayerModel(QObject* parent = nullptr);

  // "#000000" for a column outside 0-14.
  Q_INVOKABLE QString getSectionColorStart(int index) const;
  Q_INVOKABLE QString getSectionColorEnd(int index) const;

 private:
  static QString familyColour(const QStringList& gradients, int column);

  QStringList startGradients_;
  QStringList endGradients_;
  QStringList sectionNames_;
  QStringList sectionNames2Variation_;
};

}  // namespace DetailEdit
