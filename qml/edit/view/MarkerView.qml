import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// The tags of the song's markers, meters, tempos or chords that reach into the two tiles
// around the visible page. A tag standing for several at one x carries a mark; a tag the next
// one overlaps gets a grey border.
Item {
    id: lane
    property real pageX: 0
    readonly property int windowLeft: Layout.windowLeft(pageX)
    readonly property var positions: markerViewModel.markerPositionList
    readonly property var lengths: markerViewModel.markerLengthList
    readonly property int longest: {
        var widest = 0
        for (var i = 0; i < lengths.length; ++i)
            widest = Math.max(widest, lengths[i])
        return widest
    }
    // Tags lie left to right; the first that may reach into the tiles and the first past them.
    readonly property int first: Layout.firstFrom(positions.length, function(i) { return lane.positions[i] },
                                                  windowLeft - longest)
    readonly property int end: Layout.firstFrom(positions.length, function(i) { return lane.positions[i] },
                                                windowLeft + Layout.kWindowWidth)
    clip: true

    Repeater {
        model: Math.max(0, lane.end - lane.first)
        delegate: Rectangle {
            readonly property int item: lane.first + index
            objectName: "markerTag" + item
            visible: markerViewModel.markerVisibleList[item]
            x: lane.positions[item]
            width: lane.lengths[item]
            height: 21
            color: "#2a2e35"
            border.width: markerViewModel.markerCoveredList[item] ? 1 : 0
            border.color: "#7d828b"

            Text {
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                color: "#e6e8eb"
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 12
                font.bold: true
                text: markerViewModel.markerTextList[item]
            }
            Rectangle {
                visible: markerViewModel.markerSameVisibleList[item]
                anchors.right: parent.right
                anchors.top: parent.top
                width: 5
                height: 5
                color: "#f2b227"
            }
        }
    }
}
