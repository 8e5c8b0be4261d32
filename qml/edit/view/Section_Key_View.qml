import QtQuick
import "../../constants.js" as Constants

// The selected section's key; a click opens the key editor.
Rectangle {
    id: keyView
    signal editRequested()
    width: 64
    height: 28
    radius: 4
    color: "#24272c"
    border.color: "#5a5f68"
    Text {
        objectName: "sectionKeyText"
        anchors.centerIn: parent
        color: "#dfe3ea"
        font.pixelSize: 13
        text: Constants.KEY_SIG_NAME[sectionViewModel.keySigID] || ""
    }
    MouseArea {
        anchors.fill: parent
        onClicked: keyView.editRequested()
    }
}
