import QtQuick

// A round button of the song transport. Its picture follows its kind: "play", "stop", "back",
// "forward" or "rewind"; the parent decides what a click asks of the transport.
Rectangle {
    id: button

    property string kind: "play"
    readonly property color pictureColour: "#e6e6e6"

    signal clicked()

    width: 36
    height: 36
    radius: width / 2
    color: mouse.pressed ? "#41464f" : "#2a2d33"
    border.width: 1
    border.color: "#50555e"

    onKindChanged: picture.requestPaint()

    Canvas {
        id: picture
        anchors.fill: parent

        // A triangle pointing right (or left) with its tip at x, its height h, centred.
        function triangle(ctx, tipX, h, pointsRight) {
            var baseX = pointsRight ? tipX - h * 0.85 : tipX + h * 0.85
            ctx.beginPath()
            ctx.moveTo(tipX, height / 2)
            ctx.lineTo(baseX, height / 2 - h / 2)
            ctx.lineTo(baseX, height / 2 + h / 2)
            ctx.closePath()
            ctx.fill()
        }

        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = button.pictureColour
            var h = height * 0.36
            var mid = width / 2
            if (button.kind === "play") {
                triangle(ctx, mid + h * 0.5, h * 1.15, true)
            } else if (button.kind === "stop") {
                ctx.fillRect(mid - h / 2, height / 2 - h / 2, h, h)
            } else if (button.kind === "forward") {
                triangle(ctx, mid, h, true)
                triangle(ctx, mid + h * 0.8, h, true)
            } else if (button.kind === "back") {
                triangle(ctx, mid, h, false)
                triangle(ctx, mid - h * 0.8, h, false)
            } else if (button.kind === "rewind") {
                ctx.fillRect(mid - h * 1.1, height / 2 - h / 2, h * 0.2, h)
                triangle(ctx, mid - h * 0.7, h, false)
                triangle(ctx, mid + h * 0.1, h, false)
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
