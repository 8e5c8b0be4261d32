import QtQuick
import "../../constants.js" as Constants
import "../../parts"

// The song player of the Edit header: to the top, a bar back, play or stop, a bar on; the
// song's name and how far it has played.
Item {
    id: player

    signal transportRequested(string message)

    Row {
        id: buttons
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        TransportButton {
            objectName: "editSongRewind"
            anchors.verticalCenter: parent.verticalCenter
            kind: "rewind"
            onClicked: player.transportRequested("rewind")
        }
        TransportButton {
            objectName: "editSongBack"
            anchors.verticalCenter: parent.verticalCenter
            kind: "back"
            onClicked: player.transportRequested("back")
        }
        SongPlayButton {
            objectName: "editPlayButton"
            width: 44
            height: 44
            onTransportRequested: function(message) { player.transportRequested(message) }
        }
        TransportButton {
            objectName: "editSongForward"
            anchors.verticalCenter: parent.verticalCenter
            kind: "forward"
            onClicked: player.transportRequested("ff")
        }
    }

    Text {
        objectName: "editSongName"
        x: buttons.width + 18
        y: player.height / 2 - height - 2
        width: player.width - x
        text: transportInfo.filename
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: "#d8d8d8"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 15
    }

    SongPositionBar {
        id: bar
        objectName: "editSongBar"
        fillName: "editSongBarFill"
        x: buttons.width + 18
        y: player.height / 2 + 9
        width: position.x - x - 12
    }

    // Wide enough for the longest song, so the bar keeps its length while the text changes.
    Text {
        id: position
        objectName: "editSongPosition"
        x: player.width - width
        anchors.verticalCenter: bar.verticalCenter
        width: 110
        horizontalAlignment: Text.AlignRight
        text: transportInfo.maxPositionString === ""
              ? "" : transportInfo.positionString + " / " + transportInfo.maxPositionString
        textFormat: Text.PlainText
        color: "#b8bcc4"
        font.pixelSize: 14
    }
}
