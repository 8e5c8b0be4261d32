import QtQuick
import "../parts"

// A crowded group of labels opened one under another; it closes when the mouse leaves.
Rectangle {
    id: hover
    visible: sectionLabelViewModel.hoverOn
    x: sectionLabelViewModel.hoverRectX
    width: sectionLabelViewModel.hoverRectWidth
    height: sectionLabelViewModel.hoverRectHeight
    color: "#e0121315"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onExited: sectionLabelViewModel.closeHover()
    }
    Repeater {
        model: sectionLabelViewModel.sectionHoverList
        delegate: SectionLabel {
            record: modelData
            x: (record[1] === 0 ? 1 : record[1]) - hover.x
            onSwapRequested: function(clicked) { sectionPannelState.openForSwap(clicked) }
        }
    }
}
