import QtQuick
import "../../constants.js" as Constants
import "../../parts"

// Easy page 2: the conversion's step count while the song or project is taken in.
Rectangle {
    id: page
    color: "#1e2024"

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

        StepProgress {
            width: parent.width
            textName: "progressText"
            barName: "progressBar"
            textColor: "#bfc3c9"
            font.pixelSize: 15
        }
    }
}
