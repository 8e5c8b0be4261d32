import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// One row per song channel beside the piano roll; its lamp lights while the channel plays.
Column {
    spacing: Layout.kTrackGap

    Repeater {
        model: Layout.kTrackCount
        delegate: Item {
            objectName: "trackLamp" + index
            width: parent ? parent.width : 0
            height: Layout.kTrackHeight

            Rectangle {
                anchors.fill: parent
                color: "#202328"
            }
            Rectangle {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 5
                color: playerController.trackOnOffList.length > index
                       && playerController.trackOnOffList[index] ? "#7be07b" : "#3a3d42"
            }
            Text {
                x: 30
                anchors.verticalCenter: parent.verticalCenter
                color: "#c8ccd2"
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 12
                text: "Ch " + (index + 1)
            }
        }
    }
}
