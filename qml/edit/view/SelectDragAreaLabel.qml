import QtQuick
import "../../constants.js" as Constants

// The tag over a freshly dragged range; a click opens the section panel to assign it.
Rectangle {
    id: tag
    visible: areaSelectorViewModel.sectionEditLabelVisible
             && areaSelectorViewModel.begTime !== areaSelectorViewModel.endTime
    x: positionConveter.timeToX(areaSelectorViewModel.begTime) + 0 * positionConveter.pianoRollWidth
    width: 24
    height: 22
    radius: 3
    color: "#e6e8eb"

    Text {
        anchors.centerIn: parent
        color: "#121315"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 12
        font.bold: true
        text: "+"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: sectionPannelState.openForAssign()
    }
}
