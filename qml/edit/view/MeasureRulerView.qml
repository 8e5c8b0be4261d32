import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants
import "../parts"

// Bar lines with the measure number on every measureStep-th bar, made only around the visible
// page: the ticks painted per tile, the numbers as texts over the two tiles. The converter
// announces every new geometry with the bar count, once its step is set.
Item {
    id: ruler
    property real pageX: 0
    property int step: positionConveter.measureStep
    property var numberedBars: []
    readonly property int windowLeft: Layout.windowLeft(pageX)
    // A number stands right of its line: one whose line lies just left of the tiles still shows.
    readonly property int numberReach: 48
    clip: true

    function refresh() {
        numberedBars = Layout.labelledBars(positionConveter, step, windowLeft - numberReach,
                                           windowLeft + Layout.kWindowWidth)
    }
    onWindowLeftChanged: refresh()
    Component.onCompleted: refresh()

    Connections {
        target: positionConveter
        function onMeasureCountChanged() {
            ruler.step = positionConveter.measureStep
            ruler.refresh()
            ticks.repaint()
        }
    }

    PageTiles {
        id: ticks
        width: ruler.width
        height: ruler.height
        pageX: ruler.pageX
        contentWidth: ruler.width
        onPaintTile: function(context, tileLeft, tileWidth) {
            context.fillStyle = Layout.kRulerColour
            var count = positionConveter.measureCount
            var bar = Layout.firstFrom(count, function(index) { return positionConveter.measureToX(index) },
                                       tileLeft)
            for (; bar < count; ++bar) {
                var x = positionConveter.measureToX(bar)
                if (x >= tileLeft + tileWidth)
                    break
                var labelled = bar % ruler.step === 0
                context.fillRect(x - tileLeft, labelled ? 0 : ruler.height - 4, 1, labelled ? ruler.height : 4)
            }
        }
    }

    Repeater {
        model: ruler.numberedBars
        delegate: Text {
            objectName: "rulerNumber" + modelData
            x: positionConveter.measureToX(modelData) + 3
            color: Layout.kRulerColour
            font.family: Constants.kLabelFontFamily
            font.pixelSize: 11
            text: modelData + 1
        }
    }
}
