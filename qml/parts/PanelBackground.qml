import QtQuick

// The ground of a side panel.
Rectangle {
    color: "#2a2c31"
    border.color: "#3b3e44"
}
