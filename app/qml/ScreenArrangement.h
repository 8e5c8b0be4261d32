#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <vector>

#include "app/qml/IntSettingsIF.h"
#include "app/qml/WindowPlaceTracker.h"
#include "app/qml/WindowPlacement.h"

class SelectedSectionIF;
class TimelineGeometryIF;

// The state of the QML screen that is not song data: the edit view's scroll position and page,
// the selected section's area while its handles move, the tool tip, the open side panel, the
// easy/edit mode, the stack of UI states the main window follows, and the geometry of the
// chord-palette and detail-edit windows. UI thread only.
class ScreenArrangement : public QObject {
  Q_OBJECT
  // Property writes from QML only store and notify; the invokables below compute. The three
  // whose invokable shares the name are written through store*.
  Q_PROPERTY(double scrollPosition READ scrollPosition WRITE storeScrollPosition NOTIFY
                 scrollPositionChanged)
  Q_PROPERTY(
      int selectBegTime READ selectBegTime WRITE setSelectBegTime NOTIFY selectBegTimeChanged)
  Q_PROPERTY(
      int selectEndTime READ selectEndTime WRITE setSelectEndTime NOTIFY selectEndTimeChanged)
  Q_PROPERTY(int originalBegTime READ originalBegTime WRITE setOriginalBegTime NOTIFY
                 originalBegTimeChanged)
  Q_PROPERTY(int originalEndTime READ originalEndTime WRITE setOriginalEndTime NOTIFY
                 originalEndTimeChanged)
  Q_PROPERTY(int pageBegX READ pageBegX WRITE setPageBegX)
  Q_PROPERTY(int pageEndX READ pageEndX WRITE setPageEndX)
  Q_PROPERTY(bool setctionSelectPanelVisible READ setctionSelectPanelVisible WRITE
                 setSetctionSelectPanelVisible NOTIFY setctionSelectPanelVisibleChanged)
  Q_PROPERTY(int easyPageNo READ easyPageNo WRITE setEasyPageNo NOTIFY easyPageNoChanged)
  Q_PROPERTY(int ftMode READ ftMode WRITE storeFtMode NOTIFY ftModeChanged)
  Q_PROPERTY(bool showEditViewProgress READ showEditViewProgress WRITE setShowEditViewProgress
                 NOTIFY showEditViewProgressChanged)
  Q_PROPERTY(bool pageLockOn READ pageLockOn WRITE setPageLockOn NOTIFY pageLockOnChanged)
  Q_PROPERTY(
      bool toolTipVisible READ toolTipVisible WRITE setToolTipVisible NOTIFY toolTipVisibleChanged)
  Q_PROPERTY(int toolTipX READ toolTipX WRITE setToolTipX NOTIFY toolTipXChanged)
  Q_PROPERTY(int toolTipY READ toolTipY WRITE setToolTipY NOTIFY toolTipYChanged)
  Q_PROPERTY(int modalViewID READ modalViewID WRITE setModalViewID NOTIFY modalViewIDChanged)
  Q_PROPERTY(bool leftStackViewVisible READ leftStackViewVisible WRITE setLeftStackViewVisible
                 NOTIFY leftStackViewVisibleChanged)
  Q_PROPERTY(bool rightStackViewVisible READ rightStackViewVisible WRITE setRightStackViewVisible
                 NOTIFY rightStackViewVisibleChanged)
  Q_PROPERTY(double easyScale READ easyScale WRITE setEasyScale NOTIFY easyScaleChanged)
  Q_PROPERTY(double editScale READ editScale WRITE setEditScale NOTIFY editScaleChanged)
  Q_PROPERTY(int detailEditWindowX READ detailEditWindowX WRITE setDetailEditWindowX NOTIFY
                 detailEditWindowXChanged)
  Q_PROPERTY(int detailEditWindowY READ detailEditWindowY WRITE setDetailEditWindowY NOTIFY
                 detailEditWindowYChanged)
  Q_PROPERTY(int detailEditWindowWidth READ detailEditWindowWidth WRITE setDetailEditWindowWidth
                 NOTIFY detailEditWindowWidthChanged)
  Q_PROPERTY(int detailEditWindowMaxWidth READ detailEditWindowMaxWidth WRITE
                 setDetailEditWindowMaxWidth NOTIFY detailEditWindowMaxWidthChanged)
  Q_PROPERTY(int chordPaletteWindowX READ chordPaletteWindowX WRITE setChordPaletteWindowX NOTIFY
                 chordPaletteWindowXChanged)
  Q_PROPERTY(int chordPaletteWindowY READ chordPaletteWindowY WRITE setChordPaletteWindowY NOTIFY
                 chordPaletteWindowYChanged)
  Q_PROPERTY(int chordPaletteWindowWidth READ chordPaletteWindowWidth WRITE
                 setChordPaletteWindowWidth NOTIFY chordPaletteWindowWidthChanged)
  Q_PROPERTY(int chordPaletteWindowMaxWidth READ chordPaletteWindowMaxWidth WRITE
                 setChordPaletteWindowMaxWidth NOTIFY chordPaletteWindowMaxWidthChanged)
  Q_PROPERTY(int uiStatus READ uiStatus WRITE storeUiStatus NOTIFY uiStatusChanged)
  Q_PROPERTY(int keyModifierType READ keyModifierType WRITE setKeyModifierType NOTIFY
                 keyModifierTypeChanged)
  Q_PROPERTY(
      int titlebarHeight READ titlebarHeight WRITE setTitlebarHeight NOTIFY titlebarHeightChanged)
  Q_PROPERTY(int variMode READ variMode WRITE setVariMode NOTIFY variationModeChanged)
  Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY modelNameChanged)

 public:
  // The owner (the main window) follows each new UI status, e.g. to lock its menus.
  class Notification {
   public:
    virtual ~Notification() = default;
    virtual void notifyUiStatus(int uiStatus) = 0;
    // Where the main window stands now: a separate window with no place of its own goes
    // beside it.
    virtual MainWindowPlace mainWindowPlace() const = 0;
    // The window manager's frame around the separate window of the scene with this object name
    // while it shows; none while it is hidden, and where no manager frames windows.
    virtual QMargins separateWindowFrame(const QString& /*objectName*/) const { return {}; }
  };

  ScreenArrangement(TimelineGeometryIF* timeline, SelectedSectionIF* sections, Notification* owner,
                    IntSettingsIF* settings, QObject* parent = nullptr);

  double scrollPosition() const { return scrollPosition_; }
  int selectBegTime() const { return selectBegTime_; }
  int selectEndTime() const { return selectEndTime_; }
  int originalBegTime() const { return originalBegTime_; }
  int originalEndTime() const { return originalEndTime_; }
  int pageBegX() const { return pageBegX_; }
  int pageEndX() const { return pageEndX_; }
  bool setctionSelectPanelVisible() const { return setctionSelectPanelVisible_; }
  int easyPageNo() const { return easyPageNo_; }
  int ftMode() const { return ftMode_; }
  bool showEditViewProgress() const { return showEditViewProgress_; }
  bool pageLockOn() const { return pageLockOn_; }
  bool toolTipVisible() const { return toolTipVisible_; }
  int toolTipX() const { return toolTipX_; }
  int toolTipY() const { return toolTipY_; }
  int modalViewID() const { return modalViewID_; }
  bool leftStackViewVisible() const { return leftStackViewVisible_; }
  bool rightStackViewVisible() const { return rightStackViewVisible_; }
  double easyScale() const { return easyScale_; }
  double editScale() const { return editScale_; }
  int detailEditWindowX() const { return detailEdit_.x; }
  int detailEditWindowY() const { return detailEdit_.y; }
  int detailEditWindowWidth() const { return detailEdit_.width; }
  int detailEditWindowMaxWidth() const { return detailEdit_.maxWidth; }
  int chordPaletteWindowX() const { return chordPalette_.x; }
  int chordPaletteWindowY() const { return chordPalette_.y; }
  int chordPaletteWindowWidth() const { return chordPalette_.width; }
  int chordPaletteWindowMaxWidth() const { return chordPalette_.maxWidth; }
  int uiStatus() const { return uiStatus_; }
  int keyModifierType() const { return keyModifierType_; }
  int titlebarHeight() const { return titlebarHeight_; }
  int variMode() const { return variMode_; }
  QString modelName() const { return modelName_; }

  void storeScrollPosition(double value);
  void setSelectBegTime(int value);
  void setSelectEndTime(int value);
  void setOriginalBegTime(int value);
  void setOriginalEndTime(int value);
  void setPageBegX(int value) { pageBegX_ = value; }
  void setPageEndX(int value) { pageEndX_ = value; }
  void setSetctionSelectPanelVisible(bool value);
  void setEasyPageNo(int value);
  void storeFtMode(int value);
  void setShowEditViewProgress(bool value);
  void setPageLockOn(bool value);
  void setToolTipVisible(bool value);
  void setToolTipX(int value);
  void setToolTipY(int value);
  void setModalViewID(int value);
  void setLeftStackViewVisible(bool value);
  void setRightStackViewVisible(bool value);
  void setEasyScale(double value);
  void setEditScale(double value);
  void setDetailEditWindowX(int value);
  void setDetailEditWindowY(int value);
  void setDetailEditWindowWidth(int value);
  void setDetailEditWindowMaxWidth(int value);
  void setChordPaletteWindowX(int value);
  void setChordPaletteWindowY(int value);
  void setChordPaletteWindowWidth(int value);
  void setChordPaletteWindowMaxWidth(int value);
  void storeUiStatus(int value);
  void setKeyModifierType(int value);
  void setTitlebarHeight(int value);
  void setVariMode(int value);
  void setModelName(const QString& value);

  // The root object of the scene, on which the window functions are called by name.
  void setQmlRoot(QObject* root) { qmlRoot_ = root; }
  // Both windows' displays become this rectangle (the available desktop at start).
  void setVirtualScreenSize(const QRect& rect);
  // Follows the play position: scrolls when the tick left the page, unless the page is locked.
  void scrollToTick(int tick);
  void updateChordPaletteMaxWidth();
  void updateDetailEditMaxWidth();
  void raiseChordPaletteWindow();
  void raiseDetailEditWindow();
  // Whether a window's reports are yet to settle, so that which of them were the user's is
  // still open.
  bool windowPlacesSettling() const { return placeSettle_.isActive(); }
  QRect chordPaletteDisplayRect() const { return chordPalette_.displayRect; }
  QString chordPaletteWindowName() const { return QString::fromLatin1(chordPalette_.qmlWindow); }
  QRect detailEditDisplayRect() const { return detailEdit_.displayRect; }

 signals:
  void scrollPositionChanged();
  void selectBegTimeChanged();
  void selectEndTimeChanged();
  void originalBegTimeChanged();
  void originalEndTimeChanged();
  void setctionSelectPanelVisibleChanged();
  void easyPageNoChanged();
  void ftModeChanged();
  void showEditViewProgressChanged();
  void pageLockOnChanged();
  void toolTipVisibleChanged();
  void toolTipXChanged();
  void toolTipYChanged();
  void modalViewIDChanged();
  void leftStackViewVisibleChanged();
  void rightStackViewVisibleChanged();
  void easyScaleChanged();
  void editScaleChanged();
  void chordPaletteWindowXChanged();
  void chordPaletteWindowYChanged();
  void chordPaletteWindowWidthChanged();
  void chordPaletteWindowMaxWidthChanged();
  void detailEditWindowXChanged();
  void detailEditWindowYChanged();
  void detailEditWindowWidthChanged();
  void detailEditWindowMaxWidthChanged();
  void uiStatusChanged();
  void keyModifierTypeChanged();
  void titlebarHeightChanged();
  void variationModeChanged();
  void modelNameChanged();

 public slots:
  void updateForSection();

 public:
  Q_INVOKABLE void setFtMode(int val);
  Q_INVOKABLE void setBaseTick(int inBaseTick);
  Q_INVOKABLE void setPositionFromTick(int inTick);
  Q_INVOKABLE int limitPosition(int inXPos);
  Q_INVOKABLE void setScrollPosition(double inScrollPosition);
  Q_INVOKABLE void moveScrollPosition(double inMoveOffset);
  Q_INVOKABLE void pageUp(double rate);
  Q_INVOKABLE void pageDown(double rate);
  Q_INVOKABLE void pageScrollIfNeeded(int inXPos, double rate);
  Q_INVOKABLE void openToolTip(int inXPos, int inYPos, int inID);
  Q_INVOKABLE void closeToolTip();
  Q_INVOKABLE void openStyModalView(int inViewType, int inOptiopn);
  Q_INVOKABLE void closeStyModalView();
  Q_INVOKABLE void updateSelection();
  Q_INVOKABLE void openSectionPannel();
  Q_INVOKABLE void closeSectionPannel();
  Q_INVOKABLE void fitChordPaletteGeometryToDesctop();
  Q_INVOKABLE void fitDetailEditGeometryToDesctop();
  Q_INVOKABLE void loadChordPaletteGeometry();
  Q_INVOKABLE void loadDetailEditGeometry();
  // Only a place the user gave the window goes to the settings: the program's are chosen anew
  // at each raise. These store one the user gave and that waits for its move to settle.
  Q_INVOKABLE void saveChordPaletteGeometry();
  Q_INVOKABLE void saveDetailEditGeometry();
  // The window reports each place it takes and whether it shows; the model follows a shown
  // window, and stores a place the user gave it once the reports pause.
  Q_INVOKABLE void reportChordPaletteGeometry(bool shown, int x, int y, int width);
  Q_INVOKABLE void reportDetailEditGeometry(bool shown, int x, int y, int width);
  // Where the settings hold no place for the window: beside the main window, fitted.
  Q_INVOKABLE void setDefaultChordPaletteGeometry();
  Q_INVOKABLE void setDefaultDetailEditGeometry();
  // A window's height at a width, as its places are counted: the window keeps it.
  Q_INVOKABLE int chordPaletteWindowHeight(int width) const;
  Q_INVOKABLE int detailEditWindowHeight(int width) const;
  Q_INVOKABLE void setChordPaletteCurrentDisplay(int x, int y);
  Q_INVOKABLE void setDetailEditCurrentDisplay(int x, int y);
  // At quit: both windows' waiting places the user gave, in one write.
  Q_INVOKABLE void saveWindowGeometry();
  Q_INVOKABLE void screenChanged(int inWindowID);
  Q_INVOKABLE void setUiStatus(int uiStatus);

 private:
  // One separate window of the scene: its geometry, the display that holds it and the
  // constants of its fixed aspect and size limits.
  struct WindowGeometry {
    const char* name;
    const char* keyX;
    const char* keyY;
    const char* keyWidth;
    const char* qmlSetter;
    const char* qmlRaiser;
    const char* qmlWindow;  // the window's object name in the scene
    int baseWidth;
    int baseHeight;
    float heightPerWidth;
    int minWidth;
    int minHeight;
    int maxWidthLimit;
    int x = 0;
    int y = 0;
    int width;
    bool placeStored = false;        // the settings hold a place the user gave
    bool loadedUnannounced = false;  // a load changed the place, and no signal told the window
    WindowPlaceTracker tracker{};
    // The window manager's frame as the window last showed with it; none before it showed.
    QMargins frame{};
    // The program's place was chosen again once the frame was known, which happens once a raise.
    bool replacedForFrame = false;
    int maxWidth;
    QRect displayRect{QPoint(0, 0), QPoint(2559, 1439)};
    QPoint displayPoint{0, 0};
    void (ScreenArrangement::*xChanged)();
    void (ScreenArrangement::*yChanged)();
    void (ScreenArrangement::*widthChanged)();
    void (ScreenArrangement::*maxWidthChanged)();
  };

  int pageRange() const;
  void setPage();
  void closeOpenModalView();
  void loadGeometry(WindowGeometry& window);
  void saveGeometry(WindowGeometry& window);
  void reportGeometry(WindowGeometry& window, bool shown, const WindowPlace& place);
  void settle(std::initializer_list<WindowGeometry*> windows, bool usersOnly);
  void fitGeometry(WindowGeometry& window);
  // The window's fixed aspect, truncated.
  static int heightOf(const WindowGeometry& window, int width);
  const WindowGeometry& otherOf(const WindowGeometry& window) const;
  // The window manager's frame the window will show with, as far as it is known yet.
  QMargins expectedFrame(const WindowGeometry& window) const;
  void placeByDefault(WindowGeometry& window);
  void placeBeside(WindowGeometry& window);
  void followFrame(WindowGeometry& window);
  void updateMaxWidth(WindowGeometry& window);
  void rereadDisplay(WindowGeometry& window);
  void callQml(const char* function);

  TimelineGeometryIF* timeline_;
  SelectedSectionIF* sections_;
  Notification* owner_;
  IntSettingsIF* settings_;
  QPointer<QObject> qmlRoot_;

  double scrollPosition_ = 0.0;
  int selectBegTime_ = 0;
  int selectEndTime_ = 0;
  int originalBegTime_ = 0;
  int originalEndTime_ = 0;
  int pageBegX_ = 0;
  int pageEndX_ = 1252;
  bool setctionSelectPanelVisible_ = false;
  int easyPageNo_ = 0;
  int ftMode_ = 0;
  bool showEditViewProgress_ = false;
  bool pageLockOn_ = false;
  bool toolTipVisible_ = false;
  int toolTipX_ = 0;
  int toolTipY_ = 0;
  int modalViewID_ = 0;
  bool leftStackViewVisible_ = false;
  bool rightStackViewVisible_ = false;
  double easyScale_ = 1.0;
  double editScale_ = 1.0;
  WindowGeometry chordPalette_;
  WindowGeometry detailEdit_;
  int uiStatus_ = 0;
  int keyModifierType_ = 0;
  int titlebarHeight_ = 30;
  int variMode_ = 1;
  QString modelName_;

  int baseTick_ = 0;
  int modalViewOption_ = 0;
  std::vector<int> uiStatusStack_;
  // Runs while either window's reports are yet to settle.
  QTimer placeSettle_;
};
