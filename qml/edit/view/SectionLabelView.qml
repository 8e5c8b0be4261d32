import QtQuick
import "../parts"

// The section labels in drawing order; a label the hover stack shows is hidden here.
Item {
    id: lane

    Repeater {
        model: sectionLabelViewModel.sectionInfoList
        delegate: SectionLabel {
            objectName: "sectionLabel" + section
            record: modelData
            visible: !(sectionLabelViewModel.hoverOn && sectionLabelViewModel.isHovered(section))
            onSwapRequested: function(clicked) { sectionPannelState.openForSwap(clicked) }
        }
    }
}
