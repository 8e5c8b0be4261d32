#pragma once

#include <QObject>
#include <QQmlPropertyMap>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SelectedSectionIF.h"
#include "app/qml/TimelineGeometryIF.h"
#include "app/shell/AppPreference.h"
#include "app/shell/ModelModeIF.h"
#include "tests/support/FakePlayerHost.h"

namespace qmltest {

// An empty song's timeline: one page, nothing to scroll.
class StillTimeline : public TimelineGeometryIF {
 public:
  int maxTick() const override { return 0; }
  int visibleTicks() const override { return 0; }
  int viewWidth() const override { return 1252; }
  int pianoRollWidth() const override { return 1252; }
  int timeToX(int) const override { return 0; }
  int measureToX(int) const override { return 0; }
};

class NoSections : public SelectedSectionIF {
 public:
  int selectedSectionId() const override { return -1; }
  int sectionStartTick(int) override { return 0; }
  int sectionEndTick(int) override { return 0; }
};

class MemorySettings : public IntSettingsIF {
 public:
  bool getInt(const QString& key, int* out) override {
    auto found = values.find(key);
    if (found == values.end()) return false;
    *out = found->second;
    return true;
  }
  bool setInt(const QString& key, int value) override {
    values[key] = value;
    return true;
  }
  std::map<QString, int> values;
};

class FourVariationMode : public ModelModeIF {
 public:
  bool isMutableStyleSizeLimit() override { return true; }
  int getStyleSizeLimit() override { return -1; }
};

// The test process's application with the scene graph's graphics interface chosen once,
// before any window exists; settings files in the test folders.
void ensureSceneApplication(QSGRendererInterface::GraphicsApi api);

// The scene in a quick widget the way the main window hosts it, with the real screen
// arrangement, area selector and preferences and stand-ins for the objects of other screens.
// Any QML warning while it lives is recorded.
class SceneHost {
 public:
  SceneHost();
  ~SceneHost();

  QQuickWidget& widget() { return *widget_; }
  QObject* root() const;
  QObject* find(const char* objectName) const;
  // Centre of a scene item in widget pixels.
  QPoint centreOf(const char* objectName) const;
  void click(const char* objectName);
  void clickAt(QPoint point);
  // Lets animations and queued work run for this long.
  void settle(int milliseconds);
  QStringList qmlWarnings() const;

  StillTimeline timeline;
  NoSections sections;
  MemorySettings settings;
  testsupport::FakePlaybackCore core;
  FourVariationMode modelMode;
  ScreenArrangement screenArrangement{&timeline, &sections, nullptr, &settings};
  AreaSelectorViewModel areaSelectorViewModel;
  AppPreference appPreference{&core, &modelMode};
  QQmlPropertyMap sectionPlayInfo;
  QQmlPropertyMap progressInfo;
  QQmlPropertyMap positionConveter;

 private:
  std::unique_ptr<QQuickWidget> widget_;
};

}  // namespace qmltest
