import QtQuick
import "../constants.js" as Constants

// One entry of the side menu: a caption on a tile, lit while its screen shows.
Rectangle {
    id: entry
    property alias text: caption.text
    property bool selected: false
    signal clicked()

    height: 48
    radius: 6
    color: !enabled ? "#17181b" : selected ? "#34373d" : "#1d1e22"

    Text {
        id: caption
        anchors.centerIn: parent
        width: parent.width - 8
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: entry.enabled ? "#f0f0f0" : "#5a5c61"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 15
    }

    MouseArea {
        anchors.fill: parent
        onClicked: entry.clicked()
    }
}
