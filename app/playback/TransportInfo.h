/*
 * Stores the last values given for the song's name, position, end and play state and offers them
 * to QML as readable, writable and notifying properties. It computes nothing: a position and its
 * text form are independent, so whoever moves one has to write the other too. A write from a view
 * takes the same setters as one from C++.
 */
#pragma once

#include <QObject>
#include <QString>

// The song transport as the QML views show it. Each write that changes a value emits its
// signal; the signal names keep the spelling the views bind to.
class TransportInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
  Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positonChanged)
  Q_PROPERTY(QString positionString READ positionString WRITE setPositionString NOTIFY
                 positonStringChanged)
  Q_PROPERTY(int maxPosition READ maxPosition WRITE setMaxPosition NOTIFY maxPositonChanged)
  Q_PROPERTY(QString maxPositionString READ maxPositionString WRITE setMaxPositionString NOTIFY
                 maxPositonStringChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)

 public:
  using QObject::QObject;

  QString filename() const { return filename_; }
  int position() const { return position_; }
  QString positionString() const { return positionString_; }
  int maxPosition() const { return maxPosition_; }
  QString maxPositionString() const { return maxPositionString_; }
  bool isPlaying() const { return isPlaying_; }

  void setFilename(const QString& value);
  void setPosition(int value);
  void setPositionString(const QString& value);
  void setMaxPosition(int value);
  void setMaxPositionString(const QString& value);
  void setIsPlaying(bool value);

 signals:
  // The signals carry no value; a receiver reads the new one through the getter, as a QML binding
  // does.
  void filenameChanged();
  void positonChanged();
  void positonStringChanged();
  void maxPositonChanged();
  void maxPositonStringChanged();
  void isPlayingChanged();

 private:
  // Written by the setters alone. A view bound before the first write reads empty texts, zeros and
  // "not playing" without any signal.
  QString filename_;
  int position_ = 0;
  QString positionString_;
  int maxPosition_ = 0;
  QString maxPositionString_;
  bool isPlaying_ = false;
};
