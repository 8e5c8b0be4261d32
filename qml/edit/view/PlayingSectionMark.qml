import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// The section the style preview plays: its area tinted in its family's colour, edged at both
// ends. The label lane's record of the section gives its place at the current zoom.
Item {
    id: mark
    readonly property int section: sectionPlayInfo.isPlaying ? sectionPlayInfo.playSectionNo : -1
    readonly property var record: {
        var records = sectionLabelViewModel.sectionInfoList
        for (var i = 0; i < records.length; ++i) {
            if (records[i][Constants.kSectionID] === section)
                return records[i]
        }
        return null
    }
    readonly property color colour: Layout.sectionColour(Constants, section)
    readonly property real edgeWidth: 2 / (screenArrangement.editScale > 0 ? screenArrangement.editScale : 1)

    visible: record !== null
    x: record !== null ? record[Constants.kBegxID] : 0
    width: record !== null ? Math.max(1, record[Constants.kAreaEndxID] - x) : 0

    Rectangle {
        anchors.fill: parent
        color: mark.colour
        opacity: 0.2
    }
    Rectangle {
        width: mark.edgeWidth
        height: mark.height
        color: mark.colour
    }
    Rectangle {
        x: mark.width - width
        width: mark.edgeWidth
        height: mark.height
        color: mark.colour
    }
}
