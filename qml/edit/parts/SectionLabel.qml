import QtQuick
import QtQuick.Controls
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// One section's label in its family colour. A click selects the section, a click on the
// selected one opens the panel to swap it, and during a preview a click plays the section;
// its menu deletes the section.
Rectangle {
    id: label
    property var record: []
    readonly property int section: record.length > Constants.kSectionID ? record[Constants.kSectionID] : -1
    readonly property int begX: record.length > Constants.kBegxID ? record[Constants.kBegxID] : 0
    readonly property string title: Layout.sectionTitle(Constants, section, screenArrangement.variMode)
    readonly property bool selected: section === sectionViewModel.selectedSectionId
    readonly property bool menuOpen: menu.visible

    signal swapRequested(int section)

    readonly property int endX: record.length > Constants.kEndxID ? record[Constants.kEndxID] : 0
    // At its section's start, moved left as far as it would reach past the timeline's end:
    // the title of a section in the song's last bars stays whole.
    x: Math.min(begX === 0 ? 1 : begX, positionConveter.pianoRollWidth - width)
    y: record.length > Constants.kYPosID ? record[Constants.kYPosID] : 0
    width: endX - begX
    // Drawn in the open stack rather than in the lane.
    property bool inStack: false
    // The lane's top and bottom rows, a label's height apart, hold the labels of a crowd's
    // ends; the rows between lie over them.
    function inMiddleRow(row) {
        return row !== 0 && row !== Layout.kLabelHeight
    }
    // A label of the lane's middle rows lies over others; at the overview zoom such a label
    // is a sliver the pointer hardly finds. So a lane label that one lies over opens the
    // crowd's stack as well.
    readonly property bool opensTheStack: {
        if (inMiddleRow(y))
            return true
        if (inStack)
            return false
        var list = sectionLabelViewModel.sectionInfoList
        for (var i = 0; i < list.length; ++i) {
            var other = list[i]
            var row = other[Constants.kYPosID]
            if (inMiddleRow(row) && other[Constants.kBegxID] < endX
                    && begX < other[Constants.kEndxID])
                return true
        }
        return false
    }
    height: Layout.kLabelHeight
    color: Layout.sectionColour(Constants, section)
    border.width: selected ? 2 : 0
    border.color: "#ffffff"

    Text {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 13
        font.bold: true
        text: label.title
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // A label shown under a resting pointer, as the stack closes over it, is entered while
        // its visibility is being set: the stack opens after that, not inside it.
        onEntered: {
            if (label.opensTheStack)
                openLater.restart()
        }
        onClicked: function(mouse) {
            if (mouse.button === Qt.RightButton) {
                menu.popup()
                return
            }
            // A playing preview moves on to the clicked section as a section button moves it;
            // its own label leaves it playing. Read first: selecting another section rebuilds
            // the labels, this one with them.
            var section = label.section
            var switchPreview = sectionPlayInfo.isPlaying && sectionPlayInfo.playSectionNo !== section
            var screen = editRoot
            if (label.selected)
                label.swapRequested(section)
            else
                sectionEditor.selectSection(section)
            if (switchPreview)
                screen.sectionPlayRequested(section)
        }
    }

    Timer {
        id: openLater
        interval: 0
        onTriggered: {
            if (area.containsMouse && label.visible)
                sectionLabelViewModel.openHover(label.section)
        }
    }

    SectionDeleteMenu {
        id: menu
        section: label.section
        sectionTitle: label.title
        entryName: "sectionLabelDelete" + label.section
    }
}
