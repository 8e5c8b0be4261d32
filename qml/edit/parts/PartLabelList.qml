import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// Sixteen channel rows of one section: the part's short name where the channel carries one,
// dimmed where the channel cannot carry a part; editable in the selected section. Of sections
// whose areas overlap, the selected one's rows show, else the earliest one's.
Item {
    id: list
    property int sectionNo: 0
    property bool isFirst: true
    // The selected section's area overlaps this one's: its rows, which keep their controls
    // whichever section comes first, show in place of these, which would lie under them.
    property bool coveredBySelected: false
    readonly property bool selected: sectionNo === sectionViewModel.selectedSectionId
    readonly property var parts: sectionLabelViewModel.sectionPartList.length > sectionNo
                                 ? sectionLabelViewModel.sectionPartList[sectionNo] : []
    readonly property var valid: sectionLabelViewModel.sectionValidTrackList.length > sectionNo
                                 ? sectionLabelViewModel.sectionValidTrackList[sectionNo] : []
    // The width of the whole part lane, which the list lies in at its x.
    property real laneWidth: width
    // A tile of the list being dragged: shown whole over the other sections, and taken by every
    // row along the whole lane. A column narrower than a tile hid the tile under the pointer, and
    // let go a few pixels beside the column it landed nowhere.
    property bool dragging: false
    z: dragging ? 1 : 0
    visible: selected || (isFirst && !coveredBySelected)

    Column {
        spacing: Layout.kTrackGap
        Repeater {
            model: Layout.kTrackCount
            delegate: PartLabel {
                width: list.width
                dropLeft: -list.x
                dropWidth: list.laneWidth
                sectionNo: list.sectionNo
                channel: index
                part: index < list.parts.length ? list.parts[index] : 16
                usable: index < list.valid.length && list.valid[index] === 1
                onDraggedChanged: list.dragging = dragged
            }
        }
    }
}
