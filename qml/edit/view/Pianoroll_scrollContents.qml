import QtQuick
import "../EditLayout.js" as Layout
import "../parts"

// Lanes of the timeline from top to bottom, all placed with the converter's tick-to-x.
Item {
    id: contents
    height: Layout.kTracksTop + Layout.kTracksHeight + 16

    MeasureRulerView {
        objectName: "measureRuler"
        y: 0
        width: contents.width
        height: Layout.kRulerHeight
    }
    MarkerView {
        objectName: "markerLane"
        y: Layout.kMarkerTop
        width: contents.width
        height: Layout.kMarkerHeight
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
        width: contents.width
    }
    PianorollRulerView {
        objectName: "pianoRollRuler"
        y: Layout.kTracksTop
        width: contents.width
        height: Layout.kTracksHeight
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
