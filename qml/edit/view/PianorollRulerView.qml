import QtQuick
import "../EditLayout.js" as Layout

// Faint lines across the note lanes at the bars the ruler numbers, around the visible page.
Item {
    id: ruler
    property real pageX: 0
    property int step: positionConveter.measureStep
    property var numberedBars: []
    readonly property int windowLeft: Layout.windowLeft(pageX)

    function refresh() {
        numberedBars = Layout.labelledBars(positionConveter, step, windowLeft,
                                           windowLeft + Layout.kWindowWidth)
    }
    onWindowLeftChanged: refresh()
    Component.onCompleted: refresh()

    Connections {
        target: positionConveter
        function onMeasureCountChanged() {
            ruler.step = positionConveter.measureStep
            ruler.refresh()
        }
    }

    Repeater {
        model: ruler.numberedBars
        delegate: Rectangle {
            x: positionConveter.measureToX(modelData)
            width: 1
            height: ruler.height
            color: "#26ffffff"
        }
    }
}
