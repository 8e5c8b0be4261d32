import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// Sixteen channel rows of one section: the part's short name where the channel carries one,
// dimmed where the channel cannot carry a part; editable in the selected section.
Item {
    id: list
    property int sectionNo: 0
    property bool isFirst: true
    readonly property var parts: sectionLabelViewModel.sectionPartList.length > sectionNo
                                 ? sectionLabelViewModel.sectionPartList[sectionNo] : []
    readonly property var valid: sectionLabelViewModel.sectionValidTrackList.length > sectionNo
                                 ? sectionLabelViewModel.sectionValidTrackList[sectionNo] : []
    clip: true
    visible: isFirst

    Column {
        spacing: Layout.kTrackGap
        Repeater {
            model: Layout.kTrackCount
            delegate: PartLabel {
                width: list.width
                sectionNo: list.sectionNo
                channel: index
                part: index < list.parts.length ? list.parts[index] : 16
                usable: index < list.valid.length && list.valid[index] === 1
            }
        }
    }
}
