import QtQuick
import "../EditLayout.js" as Layout

// Two canvases a page wide that between them always cover the visible page, whatever the
// song's width: scrolling inside them paints nothing, and a step into the next tile paints
// only that tile, the other canvas keeping its picture. The owner paints through paintTile.
Item {
    id: tiles
    // Left of the visible page, and the content x of this item's own left edge.
    property real pageX: 0
    property int originX: 0
    property int contentWidth: 0
    readonly property int firstTile: Layout.windowLeft(pageX) / Layout.kPageWidth

    // The tile's left and width in content pixels; the context's origin is its left edge.
    signal paintTile(var context, int tileLeft, int tileWidth)
    signal repaintRequested()

    function repaint() { repaintRequested() }

    Repeater {
        model: 2
        delegate: Canvas {
            // Each canvas holds the tiles of its own parity.
            readonly property int tileLeft: (tiles.firstTile + (index + tiles.firstTile) % 2) * Layout.kPageWidth
            readonly property int shown: Math.min(Layout.kPageWidth, tiles.contentWidth - tileLeft)
            x: tileLeft - tiles.originX
            width: Math.max(1, shown)
            height: tiles.height
            visible: shown > 0
            onTileLeftChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var context = getContext("2d")
                context.reset()
                tiles.paintTile(context, tileLeft, shown)
            }
            Connections {
                target: tiles
                function onRepaintRequested() { requestPaint() }
            }
        }
    }
}
