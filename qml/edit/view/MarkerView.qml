import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// The tags of the song's markers, meters, tempos or chords that reach into the two tiles
// around the visible page. A tag standing for several at one x carries a mark; a tag the next
// one overlaps gets a grey border. Only the tags that show are made, from the view model's
// lists taken together once all of them have changed: for a song of many meters at the widest
// zoom, tags hidden under others, or the new places read with the old flags, would make
// thousands of items, each costing a walk of those made before it.
Item {
    id: lane
    property real pageX: 0
    readonly property int windowLeft: Layout.windowLeft(pageX)
    // The shown tags left to right: their indexes in the view model's lists, places, widths,
    // texts and flags; and the widest of all tags.
    property var tags: ({ index: [], x: [], width: [], text: [], covered: [], same: [], longest: 0 })
    // The first shown tag that may reach into the tiles and the first past them.
    readonly property int first: Layout.firstFrom(tags.x.length, function(i) { return lane.tags.x[i] },
                                                  windowLeft - tags.longest)
    readonly property int end: Layout.firstFrom(tags.x.length, function(i) { return lane.tags.x[i] },
                                                windowLeft + Layout.kWindowWidth)
    clip: true

    function take() {
        var visible = markerViewModel.markerVisibleList
        var positions = markerViewModel.markerPositionList
        var lengths = markerViewModel.markerLengthList
        var texts = markerViewModel.markerTextList
        var covered = markerViewModel.markerCoveredList
        var same = markerViewModel.markerSameVisibleList
        var taken = { index: [], x: [], width: [], text: [], covered: [], same: [], longest: 0 }
        for (var i = 0; i < lengths.length; ++i) {
            taken.longest = Math.max(taken.longest, lengths[i])
            if (!visible[i])
                continue
            taken.index.push(i)
            taken.x.push(positions[i])
            taken.width.push(lengths[i])
            taken.text.push(texts[i])
            taken.covered.push(covered[i])
            taken.same.push(same[i])
        }
        tags = taken
    }
    Component.onCompleted: take()
    Connections {
        target: markerViewModel
        function onMarkersChanged() { lane.take() }
    }

    Repeater {
        model: Math.max(0, lane.end - lane.first)
        delegate: Rectangle {
            readonly property int shown: lane.first + index
            objectName: "markerTag" + lane.tags.index[shown]
            x: lane.tags.x[shown]
            width: lane.tags.width[shown]
            height: 21
            color: "#2a2e35"
            border.width: lane.tags.covered[shown] ? 1 : 0
            border.color: "#7d828b"

            Text {
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                color: "#e6e8eb"
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 12
                font.bold: true
                text: lane.tags.text[shown]
            }
            Rectangle {
                visible: lane.tags.same[shown]
                anchors.right: parent.right
                anchors.top: parent.top
                width: 5
                height: 5
                color: "#f2b227"
            }
        }
    }
}
