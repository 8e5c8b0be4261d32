import QtQuick
import QtQuick.Controls
import "../edit/parts"

// The Edit mode's part of the header: the song player and the export button; a developer
// build adds a position slider and a "Debug" label.
Item {
    id: headerEdit

    signal exportClicked()
    signal transportRequested(string message)

    Text {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: developMode
        text: "Debug"
        color: "#f2b227"
        font.pixelSize: 14
    }

    Edit_SMF_play {
        objectName: "editSongPlayer"
        x: 90
        width: 760
        height: parent.height
        onTransportRequested: function(message) { headerEdit.transportRequested(message) }
    }

    // Seeks once the handle is let go; while it is held the song goes on where it was.
    Slider {
        objectName: "debugPositionSlider"
        x: 880
        width: 300
        anchors.verticalCenter: parent.verticalCenter
        visible: developMode
        from: 0
        to: 1
        value: transportInfo.maxPosition > 0 ? transportInfo.position / transportInfo.maxPosition : 0
        onPressedChanged: if (!pressed) playerController.seekToNormalizedPosition(value)
    }

    Button {
        objectName: "headerExportButton"
        anchors.right: parent.right
        anchors.rightMargin: 90
        anchors.verticalCenter: parent.verticalCenter
        text: "Export"
        onClicked: headerEdit.exportClicked()
    }
}
