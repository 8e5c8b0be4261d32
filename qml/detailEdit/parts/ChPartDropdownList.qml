import QtQuick
import QtQuick.Controls
import "../DetailLayout.js" as Layout
import "../../parts" as SceneParts

// One part choice per channel. A part chosen for a channel leaves any other channel that had
// it; the table greys every cell of the chosen parts.
Column {
    id: list

    Repeater {
        model: Layout.kChannelCount
        SceneParts.DropDown {
            id: partBox
            objectName: "partChoice" + index
            width: 84
            height: Layout.kRowHeight
            font.pixelSize: 12
            model: partChSettingModel.candidatesPartList
            currentIndex: index < partChSettingModel.comboBoxIndexList.length
                          ? partChSettingModel.comboBoxIndexList[index] : Layout.kNoPartIndex
            contentItem: Text {
                leftPadding: 8
                text: partBox.displayText
                color: partBox.currentIndex === Layout.kNoPartIndex ? Layout.kTextColour
                                                                    : Layout.kEditedColour
                font: partBox.font
                verticalAlignment: Text.AlignVCenter
            }
            indicator: Text {
                x: partBox.width - width - 6
                anchors.verticalCenter: parent.verticalCenter
                text: "\u25BE"
                color: "#b0b3b8"
                font.pixelSize: 12
            }
            background: Rectangle {
                color: "#0f1012"
                border.color: Layout.kGridColour
                radius: 3
            }
            onActivated: function(chosen) {
                partChSettingModel.setChPartList(index, chosen)
                partAssignTableModel.setRemoveScheduledColor(partChSettingModel.getSelectedPartList())
                partAssignTableModel.update()
            }
        }
    }
}
