import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// Bar lines with the measure number on every measureStep-th bar.
Item {
    id: ruler
    clip: true

    Repeater {
        model: positionConveter.measureCount
        delegate: Item {
            x: positionConveter.measureToX(index)
            width: 1
            height: ruler.height

            Rectangle {
                readonly property bool labelled: index % positionConveter.measureStep === 0
                y: labelled ? 0 : parent.height - 4
                width: 1
                height: labelled ? parent.height : 4
                color: Layout.kRulerColour
            }
            Text {
                x: 3
                visible: index % positionConveter.measureStep === 0
                color: Layout.kRulerColour
                font.family: Constants.kLabelFontFamily
                font.pixelSize: 11
                text: index + 1
            }
        }
    }
}
