#pragma once

#include <QObject>

class ModelModeIF;
class PlaybackCoreIF;

// The user's preferences as the QML settings page edits them, kept in the settings file. The
// two conversion limits among them go to the conversion core.
class AppPreference : public QObject {
  Q_OBJECT
  Q_PROPERTY(int styleFileMaxSize READ styleFileMaxSize WRITE setStyleFileMaxSize NOTIFY
                 styleFileMaxSizeChanged)
  Q_PROPERTY(bool openChordPalleteAutomatically READ openChordPalleteAutomatically WRITE
                 setOpenChordPalleteAutomatically NOTIFY openChordPalleteAutomaticallyChanged)
  Q_PROPERTY(bool allowDataToBeSent READ allowDataToBeSent WRITE setAllowDataToBeSent NOTIFY
                 allowDataToBeSentChanged)
  Q_PROPERTY(int displayMarkerIndex READ displayMarkerIndex WRITE setDisplayMarkerIndex NOTIFY
                 displayMarkerIndexChanged)
  Q_PROPERTY(bool useSectionPartMarker READ useSectionPartMarker WRITE setUseSectionPartMarker
                 NOTIFY useSectionPartMarkerChanged)
  Q_PROPERTY(bool isMutableStyleFileMaxSize READ isMutableStyleFileMaxSize WRITE
                 setIsMutableStyleFileMaxSize NOTIFY isMutableStyleFileMaxSizeChanged)

 public:
  // The style-size limits, in KB, that the settings page offers: a stored value outside them
  // (an older or hand-edited file) is brought inside when loaded, and so is one saved.
  static constexpr int kSmallestStyleFileMaxSize = 32;
  static constexpr int kLargestStyleFileMaxSize = 1024;

  AppPreference(PlaybackCoreIF* core, ModelModeIF* modelMode, QObject* parent = nullptr);

  int styleFileMaxSize() const { return styleFileMaxSize_; }
  int maxSumDeltaTime() const { return maxSumDeltaTime_; }
  bool openChordPalleteAutomatically() const { return openChordPalleteAutomatically_; }
  bool allowDataToBeSent() const { return allowDataToBeSent_; }
  int displayMarkerIndex() const { return displayMarkerIndex_; }
  bool useSectionPartMarker() const { return useSectionPartMarker_; }
  bool isMutableStyleFileMaxSize() const { return isMutableStyleFileMaxSize_; }

  void setStyleFileMaxSize(int value);
  void setOpenChordPalleteAutomatically(bool value);
  void setAllowDataToBeSent(bool value);
  void setDisplayMarkerIndex(int value);
  void setUseSectionPartMarker(bool value);
  void setIsMutableStyleFileMaxSize(bool value);

  Q_INVOKABLE void save();
  Q_INVOKABLE void load();
  // The size limit follows the model mode: the stored user value or the mode's own.
  void loadStyleFileMaxSize();

 signals:
  void styleFileMaxSizeChanged();
  void openChordPalleteAutomaticallyChanged();
  void allowDataToBeSentChanged();
  void displayMarkerIndexChanged();
  void useSectionPartMarkerChanged();
  void isMutableStyleFileMaxSizeChanged();
  void allowDataToBeSentSaved();
  void displayMarkerIndexSaved();
  void useSectionPartMarkerSaved();

 private:
  PlaybackCoreIF* core_;
  ModelModeIF* modelMode_;
  int styleFileMaxSize_ = 128;
  int maxSumDeltaTime_ = 6912000;
  bool openChordPalleteAutomatically_ = true;
  bool allowDataToBeSent_ = true;
  int displayMarkerIndex_ = 0;
  bool useSectionPartMarker_ = false;
  bool isMutableStyleFileMaxSize_ = false;
};
