import QtQuick
import "../../constants.js" as Constants

// Easy page 2: the conversion's step count while the song or project is taken in.
Rectangle {
    id: page
    color: "#1e2024"

    readonly property int current: progressInfo.curProgress
    readonly property int total: progressInfo.maxProgress

    Text {
        x: 24
        y: 18
        text: "Easy import"
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 22
    }

    Column {
        anchors.centerIn: parent
        width: page.width - 96
        spacing: 16

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Conversion running\u2026"
            color: "#e6e6e6"
            font.family: Constants.kLabelFontFamily
            font.bold: true
            font.pixelSize: 20
        }

        Text {
            objectName: "progressText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.current + "/" + page.total + " Steps"
            color: "#bfc3c9"
            font.pixelSize: 15
        }

        Rectangle {
            width: parent.width
            height: 10
            radius: 5
            color: "#33363c"

            Rectangle {
                objectName: "progressBar"
                height: parent.height
                radius: parent.radius
                color: "#4aa3ff"
                // The core's budget is a guide, not a bound: its steps may pass it.
                width: page.total > 0 ? parent.width * Math.min(1, page.current / page.total) : 0
            }
        }
    }
}
