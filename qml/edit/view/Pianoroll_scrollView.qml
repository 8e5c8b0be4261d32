import QtQuick
import QtQuick.Controls
import "../EditLayout.js" as Layout

// The visible part of the timeline: its content is as wide as the song at the current zoom.
Flickable {
    id: flick
    clip: true
    interactive: false
    contentWidth: positionConveter.pianoRollWidth
    contentHeight: contents.height
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.horizontal: ScrollBar {
        objectName: "pianoRollScrollBar"
        policy: ScrollBar.AlwaysOn
    }

    Pianoroll_scrollContents {
        id: contents
        objectName: "pianoRollContents"
        width: flick.contentWidth
    }
}
