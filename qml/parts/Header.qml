import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants

// The bar above the side menu and the main area. In Edit mode it offers the export panel;
// the song players of the later screens sit in it too.
Rectangle {
    id: header
    color: "#1b1c1f"

    property bool editMode: false
    property bool songPlayerVisible: false

    signal exportClicked()

    Text {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: "Tavirel"
        color: "#f0f0f0"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 26
    }

    Text {
        x: 160
        anchors.verticalCenter: parent.verticalCenter
        visible: header.editMode && developMode
        text: "Debug"
        color: "#f2b227"
        font.pixelSize: 14
    }

    // The song player: the loaded song's name; its transport buttons come with playback.
    Text {
        objectName: "songFileName"
        x: 160
        width: header.width - 160 - (header.editMode ? 180 : 90)
        anchors.verticalCenter: parent.verticalCenter
        visible: header.songPlayerVisible
        text: transportInfo.filename
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: "#d8d8d8"
        font.pixelSize: 15
    }

    Button {
        objectName: "headerExportButton"
        anchors.right: parent.right
        anchors.rightMargin: 90
        anchors.verticalCenter: parent.verticalCenter
        visible: header.editMode
        text: "Export"
        onClicked: header.exportClicked()
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#2e3035"
    }
}
