import QtQuick
import "../../constants.js" as Constants
import "../parts"

// Per section, the part each channel carries, written at the start of the section's area.
Item {
    id: view

    Repeater {
        model: sectionLabelViewModel.sectionInfoList
        delegate: PartLabelList {
            readonly property int section: modelData[Constants.kSectionID]
            objectName: "partLabels" + section
            sectionNo: section
            x: modelData[Constants.kBegxID]
            width: Math.max(1, modelData[Constants.kAreaEndxID] - modelData[Constants.kBegxID])
            laneWidth: view.width
            height: view.height
            isFirst: sectionLabelViewModel.groupFirstFlagList.length > section
                     && sectionLabelViewModel.groupFirstFlagList[section]
        }
    }
}
