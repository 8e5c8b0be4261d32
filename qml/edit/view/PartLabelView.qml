import QtQuick
import "../../constants.js" as Constants
import "../parts"

// Per section, the part each channel carries, written at the start of the section's area.
Item {
    id: view
    // The selected section's entry of the label list, empty while it has none.
    readonly property var selectedRecord: {
        var list = sectionLabelViewModel.sectionInfoList
        for (var i = 0; i < list.length; ++i) {
            if (list[i][Constants.kSectionID] === sectionViewModel.selectedSectionId)
                return list[i]
        }
        return []
    }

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
            // Strictly, as the areas are grouped: areas that only touch leave both rows shown.
            coveredBySelected: view.selectedRecord.length > Constants.kAreaEndxID
                               && view.selectedRecord[Constants.kSectionID] !== section
                               && view.selectedRecord[Constants.kBegxID] < modelData[Constants.kAreaEndxID]
                               && modelData[Constants.kBegxID] < view.selectedRecord[Constants.kAreaEndxID]
        }
    }
}
