import QtQuick
import QtQuick.Controls

// Holds the timeline's page still while music plays: locked, the page no longer jumps to
// follow the play cursors, and a drag keeps to the page. Locked, the button shows pressed in,
// its padlock closed and lit; unlocked, the padlock stands open.
Button {
    id: lock
    objectName: "pageLock"
    width: 32
    height: 32
    padding: 0
    // Shown from the arrangement and written back by a click: a button that toggled itself
    // would drop the binding and no longer show a lock set elsewhere.
    checked: screenArrangement.pageLockOn
    onClicked: screenArrangement.pageLockOn = !screenArrangement.pageLockOn

    readonly property color ink: checked ? "#f07c22" : "#101114"

    contentItem: Item {
        Item {
            objectName: "pageLockShackle"
            x: lock.checked ? 10 : 14
            y: lock.checked ? 6 : 3
            width: 12
            height: 8
            clip: true
            Rectangle {
                width: 12
                height: 16
                radius: 6
                color: "transparent"
                border.width: 2
                border.color: lock.ink
            }
        }
        Rectangle {
            x: 8
            y: 13
            width: 16
            height: 12
            radius: 2
            color: lock.ink
        }
    }
}
