import QtQuick
import "../constants.js" as Constants

// The bar above the side menu and the main area. The song player and the export button of
// the later screens sit in it.
Rectangle {
    color: "#1b1c1f"

    Text {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: "Tavirel"
        color: "#f0f0f0"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 26
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#2e3035"
    }
}
