import QtQuick
import "../EditLayout.js" as Layout
import "../parts"

// Sixteen note lanes, one per track of the song, as wide as the two tiles around the page. The
// notes of all lanes are painted tile by tile from the model's page query: a long song at the
// top zoom step is a million pixels wide.
Item {
    id: list
    property real pageX: 0
    property int contentWidth: 0
    readonly property int windowLeft: Layout.windowLeft(pageX)
    readonly property real noteHeightScale: screenArrangement.editScale > 0 ? screenArrangement.editScale : 1

    x: windowLeft
    width: Math.max(1, Math.min(Layout.kWindowWidth, contentWidth - windowLeft))
    height: lanes.height

    Column {
        id: lanes
        spacing: Layout.kTrackGap
        Repeater {
            model: Layout.kTrackCount
            delegate: Pianoroll_track {
                objectName: "pianoRollTrack" + index
                width: list.width
            }
        }
    }

    PageTiles {
        id: tiles
        width: list.width
        height: lanes.height
        pageX: list.pageX
        originX: list.windowLeft
        contentWidth: list.contentWidth
        onPaintTile: function(context, tileLeft, tileWidth) {
            context.fillStyle = Layout.kNoteColour
            for (var track = 0; track < Layout.kTrackCount; ++track) {
                var top = track * (Layout.kTrackHeight + Layout.kTrackGap) + 5
                var notes = pianoRollViewModel.pageNotes(positionConveter.zoom, track, tileLeft,
                                                         tileLeft + tileWidth)
                for (var i = 0; i + 3 < notes.length; i += 4) {
                    context.fillRect(notes[i] - tileLeft, top + notes[i + 1], notes[i + 2],
                                     Math.max(1, notes[i + 3] / list.noteHeightScale))
                }
            }
        }
    }
    Connections {
        target: pianoRollViewModel
        function onNoteCoordinateListChanged() { tiles.repaint() }
    }
    // The converter announces every zoom step and every new song with the bar count.
    Connections {
        target: positionConveter
        function onMeasureCountChanged() { tiles.repaint() }
    }
    onNoteHeightScaleChanged: tiles.repaint()
}
