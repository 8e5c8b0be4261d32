import QtQuick
import "../DetailLayout.js" as Layout

// One section column head: grey and empty where the style mode has no such section; else the
// section's short name on its family's gradient, dark while the section does not exist, and
// turned over with a frame while it plays.
Rectangle {
    id: cell

    property int column: 0
    property bool clickable: true

    readonly property int section: Layout.kColumnSection[column]
    readonly property int variMode: screenArrangement.variMode
    readonly property bool offered: Layout.isColumnOffered(column, variMode)
    readonly property bool exists: offered && section < sectionViewModel.sectionValidity.length
                                   && sectionViewModel.sectionValidity[section]
    readonly property bool playing: exists && sectionPlayInfo.isPlaying
                                    && sectionPlayInfo.playSectionNo === section
    readonly property color startColour: exists ? sectionPlayerModel.getSectionColorStart(column)
                                                : Layout.kMissingStart
    readonly property color endColour: exists ? sectionPlayerModel.getSectionColorEnd(column)
                                              : Layout.kMissingEnd

    signal sectionClicked(int section)

    width: Layout.kCellWidth
    height: Layout.kLabelHeight
    color: Layout.kMissingCellColour
    border.width: playing ? 2 : 0
    border.color: startColour

    // The first rows keep the start colour so that the head's edge reads as its family.
    gradient: offered ? headGradient : null
    Gradient {
        id: headGradient
        GradientStop { position: 0.0; color: cell.playing ? cell.endColour : cell.startColour }
        GradientStop { position: 0.15; color: cell.playing ? cell.endColour : cell.startColour }
        GradientStop { position: 1.0; color: cell.playing ? cell.startColour : cell.endColour }
    }

    Text {
        anchors.centerIn: parent
        visible: cell.offered
        text: cell.variMode === 0 ? sectionPlayerModel.sectionNames2Variation_[cell.column]
                                  : sectionPlayerModel.sectionNames_[cell.column]
        color: cell.exists ? "#ffffff" : "#7a7d82"
        font.pixelSize: 12
        font.bold: true
    }

    MouseArea {
        anchors.fill: parent
        enabled: cell.clickable && cell.exists
        onClicked: cell.sectionClicked(cell.section)
    }
}
