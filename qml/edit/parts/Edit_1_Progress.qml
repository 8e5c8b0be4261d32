import QtQuick
import "../../constants.js" as Constants

// Covers the edit screen while a song is opened or analysed.
Rectangle {
    color: "#c0121315"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 18
        text: "Step " + progressInfo.curProgress + " / " + progressInfo.maxProgress
    }
}
