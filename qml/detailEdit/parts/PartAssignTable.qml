import QtQuick
import "../DetailLayout.js" as Layout

// The parts the channels carry, by section column and channel row. A part the user has just
// chosen for some channel is greyed wherever it stands, since it moves at OK; such cells take
// no clicks. A click on any other cell opens that section's parameters for the channel. A
// channel with a part chosen is covered by the name of its choice.
Item {
    id: table

    property bool clickable: true
    property bool showChoices: true

    width: Layout.kColumnCount * Layout.kCellWidth
    height: Layout.kChannelCount * Layout.kRowHeight

    function openParameters(index) {
        // The parameter popup is its own window object; without it a click shows nothing.
        if (typeof detailParameterWindow === "undefined" || typeof detailParameterModel === "undefined")
            return
        detailParameterWindow.open()
        detailParameterModel.update(index % Layout.kColumnCount,
                                    Math.floor(index / Layout.kColumnCount))
        detailParameterWindow.beginEdit(11, 0)
    }

    Repeater {
        model: Layout.kChannelCount * Layout.kColumnCount
        Rectangle {
            id: cell
            objectName: "partCell" + index
            readonly property bool scheduled: index < partAssignTableModel.isRemoveScheduledColor.length
                                              && partAssignTableModel.isRemoveScheduledColor[index]
            x: (index % Layout.kColumnCount) * Layout.kCellWidth
            y: Math.floor(index / Layout.kColumnCount) * Layout.kRowHeight
            width: Layout.kCellWidth
            height: Layout.kRowHeight
            color: Layout.kCellColour
            border.width: 1
            border.color: Layout.kGridColour

            Text {
                anchors.centerIn: parent
                text: index < partAssignTableModel.partAssignTable.length
                      ? partAssignTableModel.partAssignTable[index] : ""
                textFormat: Text.PlainText
                color: cell.scheduled ? Layout.kRemoveScheduledColour
                                      : cellMouse.containsMouse ? Layout.kHoverColour
                                                                : Layout.kTextColour
                font.pixelSize: 14
                font.bold: true
            }

            MouseArea {
                id: cellMouse
                anchors.fill: parent
                enabled: table.clickable && !cell.scheduled
                hoverEnabled: enabled
                onClicked: table.openParameters(index)
            }
        }
    }

    // A channel whose part is chosen shows the choice over its row and keeps its clicks.
    Repeater {
        model: table.showChoices ? Layout.kChannelCount : 0
        Rectangle {
            readonly property int choice: index < partChSettingModel.comboBoxIndexList.length
                                          ? partChSettingModel.comboBoxIndexList[index]
                                          : Layout.kNoPartIndex
            objectName: "partChoiceCover" + index
            visible: choice !== Layout.kNoPartIndex
            x: 0
            y: index * Layout.kRowHeight + 2
            width: table.width
            height: Layout.kRowHeight - 4
            radius: 4
            color: "#3b2a12"
            border.color: Layout.kEditedColour

            Text {
                anchors.centerIn: parent
                text: parent.visible ? partChSettingModel.candidatesPartList[parent.choice] : ""
                color: Layout.kEditedColour
                font.pixelSize: 14
                font.bold: true
            }

            MouseArea {
                anchors.fill: parent
            }
        }
    }
}
