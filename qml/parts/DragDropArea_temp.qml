import QtQuick
import "../constants.js" as Constants

// Takes dropped songs and projects. A drag counts when one of its files is of a known kind;
// it is taken only while nothing modal is open. Before it hands an accepted drop on, it moves
// its screen to the conversion display; the owner closes its own hint or pane on preparing().
DropArea {
    id: area

    // 0 Easy import page, 1 Easy style-play page, 2 and 3 the header area in Easy and Edit
    // mode, 4 the Edit piano roll.
    property int viewNumber: 0
    property bool dragAccepted: false

    signal preparing()
    signal accepted(var urls)
    signal refused(var urls)

    function prepare() {
        preparing()
        if (viewNumber <= 2)
            screenArrangement.easyPageNo = 2
        else
            screenArrangement.showEditViewProgress = true
    }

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
            drop.acceptProposedAction()
            area.prepare()
            area.accepted(urls)
        } else {
            area.refused(urls)
        }
        area.dragAccepted = false
    }
}
