import QtQuick
import "../EditLayout.js" as Layout

// One track's lane; the list paints the notes of all lanes over them.
Rectangle {
    height: Layout.kTrackHeight
    color: Layout.kLaneColour
}
