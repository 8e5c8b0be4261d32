import QtQuick

// The ring of a control drawn without the style's own look, shown while Tab has given it the
// keyboard.
Rectangle {
    anchors.fill: parent
    anchors.margins: -2
    radius: 4
    visible: parent.visualFocus
    color: "transparent"
    border.width: 2
    border.color: "#8ab4f8"
}
