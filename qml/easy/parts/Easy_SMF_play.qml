import QtQuick
import "../../constants.js" as Constants
import "../../parts"

// The song player of the Easy header: play or stop, the song's name and how far it has played.
Item {
    id: player

    signal transportRequested(string message)

    SongPlayButton {
        id: playButton
        objectName: "easyPlayButton"
        width: 44
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        onTransportRequested: function(message) { player.transportRequested(message) }
    }

    Text {
        objectName: "easySongName"
        x: playButton.width + 14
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
        objectName: "easySongBar"
        fillName: "easySongBarFill"
        x: playButton.width + 14
        y: player.height / 2 + 9
        width: position.x - x - 10
    }

    // Wide enough for the longest song, so the bar keeps its length while the text changes.
    Text {
        id: position
        objectName: "easySongPosition"
        x: player.width - width
        anchors.verticalCenter: bar.verticalCenter
        width: 96
        horizontalAlignment: Text.AlignRight
        text: transportInfo.maxPositionString === ""
              ? "" : transportInfo.positionString + " / " + transportInfo.maxPositionString
        textFormat: Text.PlainText
        color: "#b8bcc4"
        font.pixelSize: 13
    }
}
