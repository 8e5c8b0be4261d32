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

    onEntered: function(drag) {
        area.dragAccepted = drag.hasUrls && Constants.acceptsAny(drag.urls)
        drag.accepted = screenArrangement.uiStatus === 0
    }

    onExited: area.dragAccepted = false

    onDropped: function(drop) {
        if (screenArrangement.uiStatus !== 0)
            return
        var urls = drop.urls
        if (area.dragAccepted) {
            // Taken as a copy whatever the source proposes: the files are read once the drop
            // has ended, and a source told they moved may remove them by then.
            drop.accept(Qt.CopyAction)
            area.accepted(urls)
        } else {
            area.refused(urls)
        }
        area.dragAccepted = false
    }
}
