import QtQuick
import QtQuick.Controls
import "../EditLayout.js" as Layout

// The visible page of the timeline. Its scroll range is the song's width at the current zoom;
// the screen arrangement holds the place as a fraction of that range: the view follows it and
// reports the user's scrolling back, which also sets the arrangement's page.
Flickable {
    id: flick
    readonly property real scrollRange: Math.max(0, contentWidth - width)
    property bool following: false

    function report() {
        screenArrangement.setScrollPosition(scrollRange > 0 ? contentX / scrollRange : 0)
    }
    function follow() {
        following = true
        contentX = Math.round(Math.min(1, Math.max(0, screenArrangement.scrollPosition)) * scrollRange)
        following = false
        report()
    }

    clip: true
    interactive: false
    contentWidth: positionConveter.pianoRollWidth
    contentHeight: contents.height
    boundsBehavior: Flickable.StopAtBounds
    onContentXChanged: if (!following) report()
    onScrollRangeChanged: follow()
    Component.onCompleted: follow()

    Connections {
        target: screenArrangement
        function onScrollPositionChanged() { flick.follow() }
    }

    ScrollBar.horizontal: ScrollBar {
        objectName: "pianoRollScrollBar"
        policy: ScrollBar.AlwaysOn
    }

    Pianoroll_scrollContents {
        id: contents
        objectName: "pianoRollContents"
        width: flick.contentWidth
        pageX: flick.contentX
    }
}
