import QtQuick

// Faint lines across the note lanes at the bars the ruler labels; placed as the ruler places
// them.
Item {
    id: ruler
    property int step: positionConveter.measureStep

    Connections {
        target: positionConveter
        function onMeasureCountChanged() { ruler.step = positionConveter.measureStep }
    }

    Repeater {
        model: positionConveter.measureCount
        delegate: Rectangle {
            visible: index % ruler.step === 0
            x: positionConveter.measureToX(index) + 0 * positionConveter.pianoRollWidth
            width: 1
            height: ruler.height
            color: "#26ffffff"
        }
    }
}
