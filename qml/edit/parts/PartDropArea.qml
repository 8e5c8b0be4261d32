import QtQuick

// Where a dragged part tile may land: on another channel of the same section it swaps the two
// channels' parts; a drop on its own channel changes nothing.
DropArea {
    property int sectionNo: 0
    property int channel: 0
    keys: ["part"]
    onDropped: function(drop) {
        var from = drop.source ? drop.source.channel : -1
        if (from >= 0 && from !== channel)
            sectionEditor.swapPart(sectionNo, from, channel)
    }
}
