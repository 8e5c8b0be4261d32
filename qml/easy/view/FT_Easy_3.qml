import QtQuick
import QtQuick.Controls
import "../../constants.js" as Constants
import "../../parts"

// Easy page 3: the converted style's sections to play, the way to export it, the chord
// palette, and a drop target for the next song.
Rectangle {
    id: page
    color: "#1e2024"

    signal sectionChosen(int sectionNo)
    signal exportClicked()
    signal chordPaletteClicked()
    signal filesAccepted(var urls)
    signal filesRefused(var urls)

    Text {
        x: 24
        y: 18
        text: "Style Play"
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 22
    }

    StylePlayer {
        objectName: "sectionButtons"
        x: 24
        y: 64
        onSectionChosen: function(sectionNo) { page.sectionChosen(sectionNo) }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 12

        Button {
            objectName: "easyExportButton"
            text: "Export"
            onClicked: page.exportClicked()
        }
        Button_ChordPalette {
            objectName: "easyChordPaletteButton"
            onClicked: page.chordPaletteClicked()
        }
    }

    // Another song dropped here replaces the style after the usual question.
    DragDropArea_temp {
        objectName: "stylePlayDropArea"
        anchors.fill: parent
        onAccepted: function(urls) { page.filesAccepted(urls) }
        onRefused: function(urls) { page.filesRefused(urls) }
    }
}
