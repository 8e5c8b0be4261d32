import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The scene's drop-down: its list opens on the current entry, highlighted and in view, and a
// resting pointer does not move the highlight, so Space then Return keeps the value (the entry
// under a pointer where the list opened used to win). Return, Enter or Space on a value the
// list lacks close it and keep the value; the box itself would hand on index -1 as the choice.
ComboBox {
    id: dropDown

    // Whether the pointer has moved in the list since it opened; the entries follow the
    // pointer only then (DropDownEntry).
    property bool pointerMoved: false
    property point pointerSeenAt: Qt.point(-1, -1)

    delegate: DropDownEntry {
        box: dropDown
    }

    function keepsValueOn(event) {
        return popup.visible && highlightedIndex < 0
               && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                   || event.key === Qt.Key_Space)
    }
    // Alt+Down and Alt+Up open and close the list as desktop drop-downs do; the box alone
    // takes them for Down and Up, which pick the next entry at once.
    function togglesListOn(event) {
        return (event.modifiers & Qt.AltModifier)
               && (event.key === Qt.Key_Down || event.key === Qt.Key_Up)
    }
    Keys.onPressed: function(event) {
        if (togglesListOn(event)) {
            if (popup.visible)
                popup.close()
            else
                popup.open()
            event.accepted = true
        } else if (keepsValueOn(event)) {
            event.accepted = true
        }
    }
    Keys.onReleased: function(event) {
        if (!keepsValueOn(event))
            return
        popup.close()
        event.accepted = true
    }

    popup: T.Popup {
        y: dropDown.height
        width: dropDown.width
        height: Math.min(contentItem.implicitHeight,
                         dropDown.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6

        onAboutToShow: {
            dropDown.pointerMoved = false
            dropDown.pointerSeenAt = Qt.point(-1, -1)
        }
        // The list has its height only now; the box's own scroll at opening came before it.
        onOpened: {
            entries.forceLayout()
            entries.positionViewAtIndex(Math.max(dropDown.currentIndex, 0), ListView.Center)
        }

        contentItem: ListView {
            id: entries
            clip: true
            implicitHeight: contentHeight
            model: dropDown.delegateModel
            currentIndex: dropDown.highlightedIndex
            highlightMoveDuration: 0

            // The first place seen may be where the pointer rested as the list opened.
            HoverHandler {
                onPointChanged: {
                    const at = point.scenePosition
                    const seen = dropDown.pointerSeenAt
                    if (seen.x < 0)
                        dropDown.pointerSeenAt = at
                    else if (Math.abs(at.x - seen.x) >= 1 || Math.abs(at.y - seen.y) >= 1)
                        dropDown.pointerMoved = true
                }
            }

            Rectangle {
                z: 10
                width: parent.width
                height: parent.height
                color: "transparent"
                border.color: dropDown.palette.mid
            }

            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            color: dropDown.palette.window
        }
    }
}
