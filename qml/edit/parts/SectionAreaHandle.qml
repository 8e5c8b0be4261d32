import QtQuick
import QtQuick.Controls
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// One edge of the selected section's area. Dragging moves the edge by whole bars (one bar
// for a Fill or the Break); releasing it moves the section, or puts the edge back.
Rectangle {
    id: handle
    property bool isBegin: true
    readonly property int section: sectionViewModel.selectedSectionId
    readonly property int edgeTime: isBegin ? screenArrangement.selectBegTime : screenArrangement.selectEndTime
    readonly property bool lengthLimited: (section >= Constants.kFillA && section <= Constants.kFillD)
                                          || section >= 16
    readonly property string title: Layout.sectionTitle(Constants, section, screenArrangement.variMode)

    visible: section >= 0 && screenArrangement.selectEndTime > screenArrangement.selectBegTime
    // Re-read on every zoom: the converter's width changes with it.
    x: positionConveter.timeToX(edgeTime) - width / 2 + 0 * positionConveter.pianoRollWidth
    width: 6
    color: Layout.sectionColour(Constants, section)
    opacity: dragArea.pressed ? 1.0 : 0.45

    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.SizeHorCursor
        onPressed: function(mouse) {
            if (mouse.button === Qt.RightButton) {
                menu.popup()
                return
            }
            sectionEditor.beginEdit(1, 0)
            screenArrangement.originalBegTime = screenArrangement.selectBegTime
            screenArrangement.originalEndTime = screenArrangement.selectEndTime
        }
        onPositionChanged: function(mouse) {
            if (!pressed || mouse.buttons !== Qt.LeftButton)
                return
            var pointerX = Math.min(handle.mapToItem(handle.parent, mouse.x, 0).x,
                                    positionConveter.maxXPosition)
            var time = positionConveter.xToTime(pointerX)
            var bars = handle.lengthLimited ? 1 : 0
            if (handle.isBegin)
                screenArrangement.selectBegTime = positionConveter.getDragUpdateSnapTimeNear(
                            handle.section, screenArrangement.originalEndTime, time, 1, bars)
            else
                screenArrangement.selectEndTime = positionConveter.getDragUpdateSnapTimeNear(
                            handle.section, screenArrangement.originalBegTime, time, 0, bars)
        }
        onReleased: function(mouse) {
            if (mouse.button !== Qt.LeftButton)
                return
            if (screenArrangement.selectBegTime !== screenArrangement.originalBegTime
                    || screenArrangement.selectEndTime !== screenArrangement.originalEndTime) {
                sectionEditor.updateSectionArea(handle.section, screenArrangement.selectBegTime,
                                                screenArrangement.selectEndTime)
            } else {
                screenArrangement.selectBegTime = screenArrangement.originalBegTime
                screenArrangement.selectEndTime = screenArrangement.originalEndTime
            }
        }
    }

    SectionDeleteMenu {
        id: menu
        section: handle.section
        sectionTitle: handle.title
    }
}
