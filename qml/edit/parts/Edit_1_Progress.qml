import QtQuick
import "../../constants.js" as Constants
import "../../parts"

// Covers the edit screen while a song is opened or analysed: the conversion's steps as a count
// and a bar.
Rectangle {
    id: cover
    color: "#c0121315"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    StepProgress {
        anchors.centerIn: parent
        width: 480
        textName: "editProgressText"
        barName: "editProgressBar"
        textColor: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 18
    }
}
