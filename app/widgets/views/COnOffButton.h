#pragma once

// A push button drawn from one picture of two or four equal stripes stacked top to bottom,
// one per look (off, on, pressed, disabled). It can switch on press instead of on release,
// and carries a value that follows its checked state: the minimum when off, the maximum when on.

#include <QPixmap>
#include <QPushButton>
#include <QString>

class COnOffButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(RangeType rangeType READ rangeType WRITE setRangeType)
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(StateTrigger stateTrigger READ stateTrigger WRITE setStateTrigger)
  Q_PROPERTY(QPixmap combinedImage READ getCombinedImage WRITE setCombinedImage)
  Q_PROPERTY(
      CombinedImageOrder combinedImageOrder READ getCombinedImageOrder WRITE setCombinedImageOrder)
  Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

 public:
  enum RangeType { RangePlainValue = 0, RangeNormalized = 1 };
  Q_ENUM(RangeType)
  enum StateTrigger { ButtonPush = 0, ButtonRelease = 1 };
  Q_ENUM(StateTrigger)
  enum CombinedImageOrder {
    Off_On = 0,
    Off_PushOn_PushOff_On = 1,
    Off_On_DisableOff_DisableOn = 2,
  };
  Q_ENUM(CombinedImageOrder)

  explicit COnOffButton(QWidget* parent = nullptr);

  StateTrigger stateTrigger() const { return stateTrigger_; }
  // Takes effect at the next press; no repaint.
  void setStateTrigger(StateTrigger trigger) { stateTrigger_ = trigger; }
  const QPixmap& getCombinedImage() const { return combinedImage_; }
  void setCombinedImage(const QPixmap& image);
  CombinedImageOrder getCombinedImageOrder() const { return combinedImageOrder_; }
  void setCombinedImageOrder(CombinedImageOrder order);

  // Checks a checkable button when the value lies above the middle of the range.
  virtual void syncCheckedFromValue();
  // The accessors below only store and return; the value moves no checked state.
  virtual void setRangeType(RangeType type) { rangeType_ = type; }
  virtual RangeType rangeType() const { return rangeType_; }
  virtual void setUserTag(int tag) { userTag_ = tag; }
  virtual int userTag() const { return userTag_; }
  virtual void setNamedAddress(const QString& address) { namedAddress_ = address; }
  virtual QString namedAddress() const { return namedAddress_; }
  virtual double value() const { return value_; }
  virtual void setValue(double value) { value_ = value; }
  virtual double minimum() const { return minimum_; }
  virtual void setMinimum(double minimum) { minimum_ = minimum; }
  virtual double maximum() const { return maximum_; }
  virtual void setMaximum(double maximum) { maximum_ = maximum; }

  // The part of the picture shown for the stored down and checked states; a null
  // rectangle when the order draws nothing.
  QRect stripeRect() const;

 signals:
  // After every mouse press has been handled, whatever the button.
  void signalsOfTriggered();

 public slots:
  void checkUpdate();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool switchesOnPress(const QMouseEvent* event) const;

  StateTrigger stateTrigger_ = ButtonRelease;
  QPixmap combinedImage_;
  CombinedImageOrder combinedImageOrder_ = Off_On;
  bool lastDown_;
  bool lastChecked_;
  RangeType rangeType_ = RangeNormalized;
  int userTag_ = 0;
  QString namedAddress_;
  double value_ = 0.0;
  double minimum_ = 0.0;
  double maximum_ = 100.0;
};
