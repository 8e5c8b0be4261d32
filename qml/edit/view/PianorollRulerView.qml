import QtQuick

// Faint lines across the note lanes at the bars the ruler labels.
Item {
    id: ruler

    Repeater {
        model: positionConveter.measureCount
        delegate: Rectangle {
            x: positionConveter.measureToX(index)
            width: 1
            height: ruler.height
            visible: index % positionConveter.measureStep === 0
            color: "#26ffffff"
        }
    }
}
