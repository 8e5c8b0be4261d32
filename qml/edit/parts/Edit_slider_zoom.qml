import QtQuick
import QtQuick.Controls

// The page lock, then zoom minus, slider and plus. Each zoom control asks for a level; the
// host sets the zoom.
Row {
    id: zoomRow
    spacing: 8

    signal zoomRequested(int zoom)

    PageLockButton {}

    Button {
        objectName: "zoomOut"
        width: 32
        height: 32
        text: "-"
        onClicked: zoomRow.zoomRequested(positionConveter.zoom - 1)
    }
    Slider {
        objectName: "zoomSlider"
        width: 200
        height: 32
        from: 0
        to: positionConveter.maxZoom
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: positionConveter.zoom
        onMoved: {
            positionConveter.zoom = value
            zoomRow.zoomRequested(value)
        }
    }
    Button {
        objectName: "zoomIn"
        width: 32
        height: 32
        text: "+"
        onClicked: zoomRow.zoomRequested(positionConveter.zoom + 1)
    }
}
