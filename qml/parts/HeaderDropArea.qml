import QtQuick
import "../constants.js" as Constants

// The drop target at the header's right end: a small tab that a click opens into a tall
// pane. It is for the screens after a song is in (Easy style play, Edit), not for Easy's own
// import pages. The root keeps whether it is open (dragAreaIsOpen) and closes it once a
// conversion starts.
Rectangle {
    id: tab

    property bool open: false

    signal toggled()
    signal filesAccepted(var urls)
    signal filesRefused(var urls)

    width: open ? 307 : 60
    height: open ? 635 : 58
    radius: 8
    color: dropArea.containsDrag ? "#283a4a" : "#24272c"
    border.width: 1
    border.color: dropArea.containsDrag ? "#4aa3ff" : "#464a52"

    // A downward arrow into a tray.
    Item {
        width: 28
        height: 28
        anchors.horizontalCenter: parent.horizontalCenter
        y: 15
        Rectangle {
            x: 12
            y: 0
            width: 4
            height: 16
            color: "#d0d0d0"
        }
        Rectangle {
            x: 8
            y: 8
            width: 12
            height: 12
            rotation: 45
            color: "transparent"
            border.width: 0
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 12
                height: 4
                color: "#d0d0d0"
            }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 4
                height: 12
                color: "#d0d0d0"
            }
        }
        Rectangle {
            x: 0
            y: 24
            width: 28
            height: 4
            color: "#d0d0d0"
        }
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - 32
        visible: tab.open
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Drop a MIDI file or project here."
        color: "#e6e6e6"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 17
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tab.toggled()
    }

    DragDropArea_temp {
        id: dropArea
        objectName: "headerDropArea"
        anchors.fill: parent
        onAccepted: function(urls) { tab.filesAccepted(urls) }
        onRefused: function(urls) { tab.filesRefused(urls) }
    }
}
