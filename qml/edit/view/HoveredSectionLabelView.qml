import QtQuick
import "../parts"

// A crowded group of labels opened one under another; it closes when the mouse leaves, but
// not for the menu of one of its labels, which the pointer leaves it for.
Rectangle {
    id: hover
    visible: sectionLabelViewModel.hoverOn
    // Kept inside the timeline as the lane's labels are; the labels keep their places in it.
    x: Math.max(0, Math.min(sectionLabelViewModel.hoverRectX, positionConveter.pianoRollWidth - width))
    width: sectionLabelViewModel.hoverRectWidth
    height: sectionLabelViewModel.hoverRectHeight
    color: "#e0121315"

    function menuOpen() {
        for (var i = 0; i < labels.count; ++i) {
            var shown = labels.itemAt(i)
            if (shown !== null && shown.menuOpen)
                return true
        }
        return false
    }

    Repeater {
        id: labels
        model: sectionLabelViewModel.sectionHoverList
        delegate: SectionLabel {
            record: modelData
            inStack: true
            x: (record[1] === 0 ? 1 : record[1]) - sectionLabelViewModel.hoverRectX
            onSwapRequested: function(clicked) { sectionPannelState.openForSwap(clicked) }
            // The pointer left the stack for the menu: the stack closes after it.
            onMenuOpenChanged: {
                if (!menuOpen && sectionLabelViewModel.hoverOn)
                    sectionLabelViewModel.closeHover()
            }
        }
    }
    // Over the labels, for the hover alone: under them it lost the pointer to each label it
    // passed on to. Clicks go through to the labels.
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        // Hidden as the stack closes, it is left too; only the pointer's leaving closes it.
        onExited: {
            if (sectionLabelViewModel.hoverOn && !hover.menuOpen())
                sectionLabelViewModel.closeHover()
        }
    }
}
