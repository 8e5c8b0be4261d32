import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// Bar lines with the measure number on every measureStep-th bar. A zoom keeps the bar count,
// so the places follow the content width and the step is re-read when the count is announced.
Item {
    id: ruler
    property int step: positionConveter.measureStep
    clip: true

    Connections {
        target: positionConveter
        function onMeasureCountChanged() { ruler.step = positionConveter.measureStep }
    }

    Repeater {
        model: positionConveter.measureCount
        delegate: Item {
            readonly property bool labelled: index % ruler.step === 0
            x: positionConveter.measureToX(index) + 0 * positionConveter.pianoRollWidth
            width: 1
            height: ruler.height

            Rectangle {
                y: parent.labelled ? 0 : parent.height - 4
                width: 1
                height: parent.labelled ? parent.height : 4
                color: Layout.kRulerColour
            }
            Text {
                x: 3
                visible: parent.labelled
                color: Layout.kRulerColour
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 11
                text: index + 1
            }
        }
    }
}
