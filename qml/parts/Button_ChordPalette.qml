import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants

// Opens and closes the chord palette; it also shows the chord that plays now.
Button {
    id: button

    implicitWidth: 190
    contentItem: Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Chord Palette"
            color: button.enabled ? "#101114" : "#6b6f76"
            font.pixelSize: 13
        }
        Text {
            objectName: "chordPaletteButtonChord"
            anchors.verticalCenter: parent.verticalCenter
            text: chordPaletteChordText
            textFormat: Text.PlainText
            color: "#c85a0c"
            font.family: Constants.kLabelFontFamily
            font.bold: true
            font.pixelSize: 14
        }
    }
}
