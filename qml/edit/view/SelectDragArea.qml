import QtQuick
import "../EditLayout.js" as Layout

// Dragging over the note lanes marks a time range in whole bars of the selected section;
// its band shows while the range is not empty. On release the song player takes the range,
// or after a plain click the bar start nearest the click as its position.
Item {
    id: area
    property int pressedTime: 0
    property int pressedSnap: 0
    property real pressedX: 0
    // A press that moves less than the system's drag distance stays a click: a hand's jitter
    // must not turn a click into a one-bar range.
    property bool dragging: false

    Rectangle {
        objectName: "selectBand"
        visible: areaSelectorViewModel.begTime !== areaSelectorViewModel.endTime
        x: positionConveter.timeToX(areaSelectorViewModel.begTime) + 0 * positionConveter.pianoRollWidth
        width: positionConveter.timeToX(areaSelectorViewModel.endTime) - x + 0 * positionConveter.pianoRollWidth
        height: area.height
        color: "#33ffffff"
        border.width: 1
        border.color: "#aaffffff"
    }

    MouseArea {
        anchors.fill: parent
        onPressed: function(mouse) {
            area.dragging = false
            area.pressedX = mouse.x
            area.pressedTime = positionConveter.xToTime(mouse.x)
            area.pressedSnap = positionConveter.getSnapTimeNear(area.pressedTime)
            // The song's end is no place to play from (its play stops as it starts): a click
            // late in the last bar, or past the end, stands at the last bar's start.
            var songEnd = positionConveter.getMaxTick()
            if (songEnd > 0 && area.pressedSnap >= songEnd)
                area.pressedSnap = positionConveter.getSnapTime(Math.min(area.pressedTime, songEnd - 1), 0, 1)
            areaSelectorViewModel.openSectionEditoLabel()
        }
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            if (!area.dragging && Math.abs(mouse.x - area.pressedX) < Qt.styleHints.startDragDistance)
                return
            area.dragging = true
            screenArrangement.pageScrollIfNeeded(mouse.x, 0.1)
            var time = positionConveter.xToTime(screenArrangement.limitPosition(mouse.x))
            var section = sectionViewModel.selectedSectionId
            var start
            var end
            if (time >= area.pressedTime) {
                start = positionConveter.getSnapTime(area.pressedTime, 0, 1)
                end = positionConveter.getDragUpdateSnapTime(section, start, time, 0, 0)
                areaSelectorViewModel.begTime = start
                areaSelectorViewModel.endTime = end
            } else {
                start = positionConveter.getSnapTime(area.pressedTime, 1, 1)
                end = positionConveter.getDragUpdateSnapTime(section, start, time, 1, 0)
                areaSelectorViewModel.begTime = end
                areaSelectorViewModel.endTime = start
            }
        }
        onReleased: {
            // A drag that marks no bars (on in the lane past the song's end) is a click.
            if (area.dragging && areaSelectorViewModel.begTime !== areaSelectorViewModel.endTime) {
                playerController.setSequencePlayArea(areaSelectorViewModel.begTime,
                                                      areaSelectorViewModel.endTime)
            } else {
                areaSelectorViewModel.begTime = 0
                areaSelectorViewModel.endTime = 0
                playerController.setSequencePlayArea(area.pressedSnap, area.pressedSnap)
            }
            area.dragging = false
        }
    }
}
