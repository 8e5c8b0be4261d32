import QtQuick
import "../constants.js" as Constants
import "../parts"

// Easy page 1: the drop target for the song or project to convert.
Rectangle {
    id: page
    color: "#1e2024"

    signal filesAccepted(var urls)
    signal filesRefused(var urls)

    Text {
        x: 24
        y: 18
        text: "Easy import"
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 22
    }

    Rectangle {
        id: target
        objectName: "importDropTarget"
        x: 24
        y: 64
        width: page.width - 48
        height: page.height - 88
        radius: 12
        color: dropArea.containsDrag ? "#283a4a" : "#24272c"
        border.width: 2
        border.color: dropArea.containsDrag ? "#4aa3ff" : "#464a52"

        Text {
            id: dropText
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Drop a MIDI file or project here."
            color: "#e6e6e6"
            font.family: Constants.kLabelFontFamily
            font.bold: true
            font.pixelSize: 17
        }

        DragDropArea_temp {
            id: dropArea
            objectName: "importDropArea"
            anchors.fill: parent
            onAccepted: function(urls) { page.filesAccepted(urls) }
            onRefused: function(urls) { page.filesRefused(urls) }
        }
    }
}
