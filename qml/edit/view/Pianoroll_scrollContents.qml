import QtQuick
import "../EditLayout.js" as Layout
import "../parts"

// Lanes of the timeline from top to bottom, all placed with the converter's tick-to-x. Those
// that paint or repeat per bar, note or tag build only around the visible page at pageX.
Item {
    id: contents
    property real pageX: 0
    height: Layout.kTracksTop + Layout.kTracksHeight + 16

    MeasureRulerView {
        objectName: "measureRuler"
        y: 0
        width: contents.width
        height: Layout.kRulerHeight
        pageX: contents.pageX
    }
    MarkerView {
        objectName: "markerLane"
        y: Layout.kMarkerTop
        width: contents.width
        height: Layout.kMarkerHeight
        pageX: contents.pageX
    }
    SectionAreaView {
        objectName: "sectionAreas"
        y: Layout.kLabelTop
        width: contents.width
        height: Layout.kTracksTop - Layout.kLabelTop + Layout.kTracksHeight
    }
    Pianoroll_trackList {
        objectName: "pianoRollTracks"
        y: Layout.kTracksTop
        pageX: contents.pageX
        contentWidth: contents.width
    }
    PianorollRulerView {
        objectName: "pianoRollRuler"
        y: Layout.kTracksTop
        width: contents.width
        height: Layout.kTracksHeight
        pageX: contents.pageX
    }
    // Over the notes, under the labels and handles, which stay whole.
    PlayingSectionMark {
        objectName: "playingSectionMark"
        y: Layout.kLabelTop
        height: Layout.kTracksTop - Layout.kLabelTop + Layout.kTracksHeight
    }
    SelectDragArea {
        objectName: "selectDragArea"
        y: Layout.kTracksTop
        width: contents.width
        height: Layout.kTracksHeight
    }
    // Over the drag area, so the selected section's part buttons take their clicks.
    PartLabelView {
        objectName: "partLabels"
        y: Layout.kTracksTop
        width: contents.width
        height: Layout.kTracksHeight
    }
    SectionLabelView {
        objectName: "sectionLabels"
        y: Layout.kLabelTop
        width: contents.width
        height: Layout.kTracksTop - Layout.kLabelTop
    }
    SelectDragAreaLabel {
        objectName: "selectDragAreaLabel"
        y: Layout.kTracksTop
    }
    SectionAreaHandle {
        objectName: "sectionBeginHandle"
        y: Layout.kTracksTop
        height: Layout.kTracksHeight
        isBegin: true
    }
    SectionAreaHandle {
        objectName: "sectionEndHandle"
        y: Layout.kTracksTop
        height: Layout.kTracksHeight
        isBegin: false
    }
    // Over every lane, under the popups.
    PlayCursor {
        objectName: "songPlayCursor"
        height: Layout.kTracksTop + Layout.kTracksHeight
        color: Layout.kSongCursorColour
        tick: playerController.curSeqPlayTime
    }
    PlayCursor {
        objectName: "stylePlayCursor"
        height: Layout.kTracksTop + Layout.kTracksHeight
        color: Layout.kStyleCursorColour
        tick: playerController.curStylePlayTime
    }
    HoveredSectionLabelView {
        objectName: "hoveredSectionLabels"
        y: Layout.kLabelTop
    }
    Item {
        y: Layout.kTracksTop
        PartAssignPannel {
            objectName: "partAssignPannel"
        }
    }
}
