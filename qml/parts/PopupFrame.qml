import QtQuick

// The ground of the scene's popups: it dims and blocks the scene and holds its content in a
// centred box that takes the keys while it shows and gives them back as it closes.
Item {
    id: frame
    visible: false
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    default property alias content: column.data
    property alias box: box
    property color borderColor: "#4a4d52"

    EditorFocus {
        firstField: box
        takesAtOnce: true
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    // Holds every drag over the veil, as the mouse area holds the clicks, and refuses it: a song
    // dropped on a drop area below would open while the popup still waits for its answer. The
    // entry must be taken for the areas below never to see the drag; its answer is the refusal
    // of the move that follows it.
    DropArea {
        anchors.fill: parent
        onPositionChanged: function(drag) { drag.accepted = false }
        onDropped: function(drop) { drop.accepted = false }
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

        Column {
            id: column
            x: 16
            y: 16
            width: box.width - 32
            spacing: 12
        }
    }
}
