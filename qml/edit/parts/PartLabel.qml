import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// One channel row of a section: the part's tile in the section's colour, or an empty slot.
// In the selected section a usable channel offers "+" (the part panel), "-" (remove) and
// dragging the tile onto another channel (swap).
Item {
    id: slot
    property int sectionNo: 0
    property int channel: 0
    property int part: 16
    property bool usable: false
    readonly property bool hasPart: part >= 8 && part < 16
    readonly property bool editable: usable && sectionNo === sectionViewModel.selectedSectionId
    readonly property bool dragged: tileMouse.drag.active
    // Where the row takes a dropped tile, from the row's left: the row's own width by default.
    property real dropLeft: 0
    property real dropWidth: width

    width: 80
    height: Layout.kTrackHeight
    // The dragged tile passes over the rows after its own, which the column draws later.
    z: dragged ? 1 : 0

    // The row and half of each gap beside it, so that every height of the lane is some row's.
    PartDropArea {
        x: slot.dropLeft
        y: -Layout.kTrackGap / 2
        width: slot.dropWidth
        height: Layout.kTrackHeight + Layout.kTrackGap
        sectionNo: slot.sectionNo
        channel: slot.channel
        enabled: slot.editable
    }

    // The row's tile and buttons, cut off at the section's end where the next section's begin;
    // a dragged tile is shown whole, out of its column.
    Item {
        width: slot.width
        height: slot.height
        clip: !slot.dragged

        Rectangle {
            id: tile
            objectName: "partLabel" + slot.sectionNo + "_" + slot.channel
            property int channel: slot.channel
            x: 2
            y: 2
            width: 40
            height: 14
            radius: 2
            color: slot.hasPart ? Layout.sectionColour(Constants, slot.sectionNo) : "transparent"
            opacity: slot.usable ? 0.9 : 0.4
            Drag.active: tileMouse.drag.active
            Drag.keys: ["part"]
            Text {
                anchors.centerIn: parent
                color: "#121315"
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 9
                text: slot.hasPart ? Constants.partName(slot.part) : ""
            }
            MouseArea {
                id: tileMouse
                anchors.fill: parent
                enabled: slot.editable && slot.hasPart
                drag.target: tile
                // The tile moves with the pointer from the first step past the threshold and lands
                // where the pointer lets go: the point the hand holds is the drop's point.
                drag.smoothed: false
                onPressed: function(mouse) {
                    tile.Drag.hotSpot = Qt.point(mouse.x, mouse.y)
                    sectionEditor.beginEdit(0, 0)
                }
                onReleased: {
                    tile.Drag.drop()
                    tile.x = 2
                    tile.y = 2
                }
            }
        }

        Text {
            objectName: "partPlus" + slot.sectionNo + "_" + slot.channel
            x: 46
            y: 0
            visible: slot.editable && !slot.hasPart
            color: "#dfe3ea"
            font.pixelSize: 13
            font.bold: true
            text: "+"
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    sectionEditor.beginEdit(0, 0)
                    partPanelViewModel.open(slot.sectionNo, slot.channel)
                }
            }
        }
        Text {
            objectName: "partMinus" + slot.sectionNo + "_" + slot.channel
            x: 46
            y: 0
            visible: slot.editable && slot.hasPart
            color: "#dfe3ea"
            font.pixelSize: 13
            font.bold: true
            text: "-"
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    sectionEditor.beginEdit(0, 0)
                    sectionEditor.removePart(slot.sectionNo, slot.channel)
                }
            }
        }
    }
}
