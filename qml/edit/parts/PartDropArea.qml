import QtQuick

// Where a dragged part tile may land: on another channel of the same section it swaps the two
// channels' parts; a drop on its own channel changes nothing.
DropArea {
    property int sectionNo: 0
    property int channel: 0
    keys: ["part"]
    onDropped: function(drop) {
        var from = drop.source ? drop.source.channel : -1
        var section = sectionNo
        var to = channel
        // Once the release is over and the tile is back in its slot: a refusal's message waits
        // inside the swap, and the tile hung over the other channel's while it did.
        if (from >= 0 && from !== to)
            Qt.callLater(function() { sectionEditor.swapPart(section, from, to) })
    }
}
