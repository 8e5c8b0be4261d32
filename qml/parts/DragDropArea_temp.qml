import QtQuick
import "../constants.js" as Constants

// Takes dropped songs and projects. A drag counts when one of its files is of a known kind;
// it is taken only while nothing modal is open. The screen stays as it is: the host shows the
// conversion's progress once it starts, after the question whether to drop the current work,
// which a progress display behind it would answer wrongly.
DropArea {
    id: area

    property bool dragAccepted: false

    signal accepted(var urls)
    signal refused(var urls)

    // Files only: a part tile dragged within the scene passes on to the drop areas below.
    keys: ["text/uri-list"]

    // The files are read once the drop has ended, and a source told in any answer that they
    // moved may remove them by then: every answer is a copy, or a link where the source offers
    // no copy. A source that offers nothing but a move is refused.
    function safeAction(offered) {
        if (screenArrangement.uiStatus !== 0)
            return Qt.IgnoreAction
        if (offered & Qt.CopyAction)
            return Qt.CopyAction
        if (offered & Qt.LinkAction)
            return Qt.LinkAction
        return Qt.IgnoreAction
    }
    function answer(event) {
        var files = event.hasUrls && Constants.namesAFile(event.urls)
        var action = files ? area.safeAction(event.supportedActions) : Qt.IgnoreAction
        if (action === Qt.IgnoreAction)
            event.accepted = false
        else
            event.accept(action)
        return action !== Qt.IgnoreAction
    }

    onEntered: function(drag) {
        area.dragAccepted = drag.hasUrls && Constants.acceptsAny(drag.urls, openedFileSuffixes)
        area.answer(drag)
    }

    onPositionChanged: function(drag) { area.answer(drag) }

    onExited: area.dragAccepted = false

    onDropped: function(drop) {
        var known = area.dragAccepted
        area.dragAccepted = false
        if (!area.answer(drop))
            return
        if (known)
            area.accepted(drop.urls)
        else
            area.refused(drop.urls)
    }
}
