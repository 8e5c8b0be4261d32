/*
 * Publishes six playback values to QML as properties, each with a getter, a setter and a change
 * signal. The object computes nothing and checks no ranges: the values are stored as they are
 * written, and bindings follow through the signals. Nothing ties the values together, so changing
 * one leaves the others as they are.
 */
#pragma once

#include <QObject>

// The style section the preview plays and the one reserved next, for the section buttons.
class SectionPlayInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(
      int playSectionNo READ playSectionNo WRITE setPlaySectionNo NOTIFY playSectionNoChanged)
  Q_PROPERTY(
      int nextSectionNo READ nextSectionNo WRITE setNextSectionNo NOTIFY nextSectionNoChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
  Q_PROPERTY(bool loopMode READ loopMode WRITE setLoopMode NOTIFY loopModeChanged)
  Q_PROPERTY(int tempo READ tempo WRITE setTempo NOTIFY tempoChanged)
  Q_PROPERTY(double styleOpacity READ styleOpacity WRITE setStyleOpacity NOTIFY styleOpacityChanged)

 public:
  using QObject::QObject;

  int playSectionNo() const { return playSectionNo_; }
  int nextSectionNo() const { return nextSectionNo_; }
  bool isPlaying() const { return isPlaying_; }
  bool loopMode() const { return loopMode_; }
  int tempo() const { return tempo_; }
  double styleOpacity() const { return styleOpacity_; }

  void setPlaySectionNo(int value);
  void setNextSectionNo(int value);
  void setIsPlaying(bool value);
  void setLoopMode(bool value);
  void setTempo(int value);
  // A NaN on either side counts as a change.
  void setStyleOpacity(double value);

 signals:
  void playSectionNoChanged();
  void nextSectionNoChanged();
  void isPlayingChanged();
  void loopModeChanged();
  void tempoChanged();
  void styleOpacityChanged();

 private:
  // -1 stands for no section, since section numbers start at 0.
  int playSectionNo_ = -1;
  int nextSectionNo_ = -1;
  bool isPlaying_ = false;
  // Starts on, so setLoopMode(true) on a fresh object emits nothing.
  bool loopMode_ = true;
  int tempo_ = 120;
  double styleOpacity_ = 0.0;
};
