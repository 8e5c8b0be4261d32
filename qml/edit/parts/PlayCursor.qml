import QtQuick

// A play position as a line across the timeline's lanes, two screen pixels wide at any scale.
// The position's own signal re-places it; reading the content width as well re-places it when
// a new song or zoom step changes the geometry without a new position.
Rectangle {
    property int tick: 0
    readonly property real sceneScale: screenArrangement.editScale > 0 ? screenArrangement.editScale : 1

    x: positionConveter.timeToX(tick) + 0 * positionConveter.pianoRollWidth
    width: 2 / sceneScale
}
