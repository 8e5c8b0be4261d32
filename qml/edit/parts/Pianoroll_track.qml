import QtQuick
import "../EditLayout.js" as Layout

// One track's notes at the current zoom: the model's list holds x, y, width and height per
// note. Drawn on a canvas in tiles of the visible width: a song has thousands of notes.
Rectangle {
    id: track
    property int trackNo: 0
    readonly property var notes: {
        var levels = pianoRollViewModel.noteCoordinateList
        var zoom = positionConveter.zoom
        if (!levels || zoom >= levels.length)
            return []
        var tracks = levels[zoom]
        return trackNo < tracks.length ? tracks[trackNo] : []
    }
    readonly property real noteHeightScale: screenArrangement.editScale > 0 ? screenArrangement.editScale : 1

    height: Layout.kTrackHeight
    color: Layout.kLaneColour

    Repeater {
        model: Math.ceil(track.width / 1252)
        delegate: Canvas {
            readonly property int tileLeft: index * 1252
            x: tileLeft
            y: 5
            width: Math.min(1252, track.width - tileLeft)
            height: Layout.kTrackHeight - 5
            onPaint: {
                var context = getContext("2d")
                context.reset()
                context.fillStyle = Layout.kNoteColour
                var list = track.notes
                for (var i = 0; i + 3 < list.length; i += 4) {
                    var noteX = list[i] - tileLeft
                    if (noteX + list[i + 2] < 0 || noteX > width)
                        continue
                    context.fillRect(noteX, list[i + 1], list[i + 2],
                                     Math.max(1, list[i + 3] / track.noteHeightScale))
                }
            }
            Connections {
                target: track
                function onNotesChanged() { requestPaint() }
                function onNoteHeightScaleChanged() { requestPaint() }
            }
            onWidthChanged: requestPaint()
        }
    }
}
