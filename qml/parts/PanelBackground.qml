import QtQuick
import QtQuick.Controls

// The ground of a side panel. The panel holds the keyboard from the moment it slides in until
// it starts to slide out.
Rectangle {
    id: panel
    property alias firstField: keyboard.firstField
    color: "#2a2c31"
    border.color: "#3b3e44"

    EditorFocus {
        id: keyboard
        open: panel.StackView.status === StackView.Activating
              || panel.StackView.status === StackView.Active
    }
}
