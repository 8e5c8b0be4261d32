import QtQuick
import "../../constants.js" as Constants

// The tags of the song's markers, meters, tempos or chords. A tag standing for several at
// one x carries a mark; a tag the next one overlaps gets a grey border.
Item {
    id: lane
    clip: true

    Repeater {
        model: markerViewModel.markerTextList
        delegate: Rectangle {
            objectName: "markerTag" + index
            visible: markerViewModel.markerVisibleList[index]
            x: markerViewModel.markerPositionList[index]
            width: markerViewModel.markerLengthList[index]
            height: 21
            color: "#2a2e35"
            border.width: markerViewModel.markerCoveredList[index] ? 1 : 0
            border.color: "#7d828b"

            Text {
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                color: "#e6e8eb"
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 12
                font.bold: true
                text: modelData
            }
            Rectangle {
                visible: markerViewModel.markerSameVisibleList[index]
                anchors.right: parent.right
                anchors.top: parent.top
                width: 5
                height: 5
                color: "#f2b227"
            }
        }
    }
}
