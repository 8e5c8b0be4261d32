#pragma once

#include <QList>
#include <QObject>

class TavirelCore;

// One flag per song channel as the core holds it, published to the detail views; the view
// writes the user's ticks back through the property. UI thread only.
class ChannelFlagsModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QList<bool> validities_ READ validities WRITE setValidities NOTIFY validitiesChanged)

 public:
  static constexpr int kChannelCount = 16;

  QList<bool> validities() const { return validities_; }
  // Always announces, even an equal list.
  void setValidities(const QList<bool>& list);

  // Re-reads every channel's flag from the core.
  Q_INVOKABLE void update();

 signals:
  void validitiesChanged();

 protected:
  ChannelFlagsModel(TavirelCore& core, QObject* parent);
  virtual bool flagOf(const TavirelCore& core, int ch) const = 0;
  TavirelCore& core() const { return core_; }

  QList<bool> validities_;

 private:
  TavirelCore& core_;
};
