import QtQuick
import "../../constants.js" as Constants
import "../../parts"

// The piano roll's drop target: a song or project dropped on the timeline takes the road of a
// drop on the header's tab. A file dragged over it lights the roll with the drop hint; a part
// tile dragged within the roll passes through to its lane.
Item {
    id: roll

    signal filesAccepted(var urls)
    signal filesRefused(var urls)

    Rectangle {
        objectName: "pianoRollDropHint"
        anchors.fill: parent
        visible: dropArea.containsDrag
        color: "#b0283a4a"
        border.width: 2
        border.color: "#4aa3ff"

        // On a pane of the header tab's colours, clear of the notes behind.
        Rectangle {
            anchors.centerIn: parent
            width: hint.implicitWidth + 48
            height: hint.implicitHeight + 32
            radius: 8
            color: "#24272c"
            border.width: 1
            border.color: "#4aa3ff"

            Text {
                id: hint
                anchors.centerIn: parent
                text: "Drop a MIDI file or project here."
                color: "#e6e6e6"
                font.family: Constants.kLabelFontFamily
                font.bold: true
                font.pixelSize: 17
            }
        }
    }

    DragDropArea_temp {
        id: dropArea
        objectName: "pianoRollDropArea"
        anchors.fill: parent
        onAccepted: function(urls) { roll.filesAccepted(urls) }
        onRefused: function(urls) { roll.filesRefused(urls) }
    }
}
