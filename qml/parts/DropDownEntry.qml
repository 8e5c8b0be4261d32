import QtQuick
import QtQuick.Controls

// An entry of a DropDown's list. It takes the pointer's hover only once the pointer has moved
// in the open list, so a resting pointer never moves the highlight off the current entry.
ItemDelegate {
    id: entry

    required property int index
    required property var modelData
    property ComboBox box

    width: ListView.view ? ListView.view.width : 0
    text: entry.modelData
    font.weight: box && box.currentIndex === index ? Font.DemiBold : Font.Normal
    highlighted: box !== null && box.highlightedIndex === index
    hoverEnabled: box !== null && box.hoverEnabled && box.pointerMoved
}
