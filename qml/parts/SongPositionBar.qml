import QtQuick

// How far the song has played: a bar filled at position / maxPosition, empty while no song
// (maxPosition 0) is in.
Item {
    id: bar

    readonly property real ratio: transportInfo.maxPosition > 0
        ? Math.max(0, Math.min(1, transportInfo.position / transportInfo.maxPosition)) : 0
    property alias fillName: fill.objectName

    height: 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "#34373d"
    }
    Rectangle {
        id: fill
        width: Math.round(bar.width * bar.ratio)
        height: parent.height
        radius: height / 2
        color: "#4aa3ff"
    }
}
