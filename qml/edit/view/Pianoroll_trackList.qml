import QtQuick
import "../EditLayout.js" as Layout
import "../parts"

// Sixteen note lanes, one per track of the song.
Column {
    spacing: Layout.kTrackGap

    Repeater {
        model: Layout.kTrackCount
        delegate: Pianoroll_track {
            objectName: "pianoRollTrack" + index
            trackNo: index
            width: parent ? parent.width : 0
        }
    }
}
