import QtQuick

// The ground of the scene's popups: it dims and blocks the scene and holds its content in a
// centred box that takes the keys while it shows.
Item {
    id: frame
    visible: false
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    default property alias content: column.data
    property alias box: box
    property color borderColor: "#4a4d52"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }

    Rectangle {
        id: box
        width: 320
        height: column.implicitHeight + 32
        anchors.centerIn: parent
        radius: 8
        color: "#2b2d31"
        border.color: frame.borderColor
        focus: frame.visible

        Column {
            id: column
            x: 16
            y: 16
            width: box.width - 32
            spacing: 12
        }
    }
}
