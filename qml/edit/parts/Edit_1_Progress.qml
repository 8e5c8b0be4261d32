import QtQuick
import "../../constants.js" as Constants

// Covers the edit screen while a song is opened or analysed: the conversion's steps as a count
// and a bar.
Rectangle {
    id: cover
    readonly property int total: progressInfo.maxProgress
    // The core may count past its budget; the count shown stops at it.
    readonly property int current: Math.min(progressInfo.curProgress, total)

    color: "#c0121315"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    Column {
        anchors.centerIn: parent
        width: 480
        spacing: 14

        Text {
            objectName: "editProgressText"
            anchors.horizontalCenter: parent.horizontalCenter
            color: "#ffffff"
            font.family: Constants.kLabelFontFamily
            font.pixelSize: 18
            text: cover.current + "/" + cover.total + " Steps"
        }
        Rectangle {
            objectName: "editProgressTrack"
            width: parent.width
            height: 10
            radius: 5
            color: "#33363c"

            Rectangle {
                objectName: "editProgressBar"
                height: parent.height
                radius: parent.radius
                color: "#4aa3ff"
                width: cover.total > 0 ? parent.width * Math.max(0, cover.current) / cover.total : 0
            }
        }
    }
}
