import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants
import "../easy/parts"

// The bar above the side menu and the main area: the Easy song player from the style play
// page on, or in Edit mode the Edit song player with the export button.
Rectangle {
    id: header
    color: "#1b1c1f"

    property bool editMode: false
    property bool songPlayerVisible: false

    signal exportClicked()
    signal transportRequested(string message)

    Text {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: "Tavirel"
        color: "#f0f0f0"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 26
    }

    // Up to the drop tab at the right end.
    Easy_SMF_play {
        objectName: "easySongPlayer"
        x: 150
        width: header.width - x - 90
        height: header.height
        visible: !header.editMode && header.songPlayerVisible
        onTransportRequested: function(message) { header.transportRequested(message) }
    }

    Header_Edit {
        objectName: "headerEdit"
        x: 150
        width: header.width - x
        height: header.height
        visible: header.editMode
        onExportClicked: header.exportClicked()
        onTransportRequested: function(message) { header.transportRequested(message) }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#2e3035"
    }
}
