import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// Sixteen channel rows of one section: the part's short name where the channel carries one,
// dimmed where the channel cannot carry a part. Read-only.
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
            delegate: Item {
                readonly property int part: index < list.parts.length ? list.parts[index] : 16
                width: list.width
                height: Layout.kTrackHeight
                Rectangle {
                    visible: parent.part >= 8 && parent.part < 16
                    x: 2
                    y: 2
                    width: 36
                    height: 12
                    radius: 2
                    color: Layout.sectionColour(Constants, list.sectionNo)
                    opacity: index < list.valid.length && list.valid[index] === 1 ? 0.9 : 0.4
                    Text {
                        anchors.centerIn: parent
                        color: "#121315"
                        font.family: Constants.kLabelFontFamily
                        font.pixelSize: 9
                        text: Constants.partTitle[parent.parent.part] || ""
                    }
                }
            }
        }
    }
}
