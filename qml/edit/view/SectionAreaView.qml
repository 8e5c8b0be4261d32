import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// One background per group of overlapping section areas, and the frame of the selected one.
Item {
    id: areas

    Repeater {
        model: sectionLabelViewModel.sectionInfoList
        delegate: Rectangle {
            readonly property int section: modelData[Constants.kSectionID]
            visible: sectionLabelViewModel.groupFirstFlagList.length > section
                     && sectionLabelViewModel.groupFirstFlagList[section]
            x: modelData[Constants.kBegxID]
            width: Math.max(1, modelData[Constants.kAreaEndxID] - modelData[Constants.kBegxID])
            height: areas.height
            color: Layout.sectionColour(Constants, section)
            opacity: 0.12
        }
    }
    Rectangle {
        objectName: "selectedSectionFrame"
        readonly property int section: sectionViewModel.selectedSectionId
        visible: section >= 0 && screenArrangement.selectEndTime > screenArrangement.selectBegTime
        // The width term re-reads the place after each zoom.
        x: positionConveter.timeToX(screenArrangement.selectBegTime) + 0 * positionConveter.pianoRollWidth
        width: positionConveter.timeToX(screenArrangement.selectEndTime) - x + 0 * positionConveter.pianoRollWidth
        height: areas.height
        color: "transparent"
        border.width: 1
        border.color: Layout.sectionColour(Constants, section)
    }
}
