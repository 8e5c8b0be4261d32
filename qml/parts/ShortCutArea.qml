import QtQuick

// The application's keys in the scene. Each goes to the host's shortcut distributor, which
// passes it on only while nothing modal is open; the menu actions do the work.
Item {
    Shortcut {
        sequence: "Space"
        onActivated: shortCutDistributor.space()
    }
    Shortcut {
        sequence: "Shift+Space"
        onActivated: shortCutDistributor.shiftSpace()
    }
    Shortcut {
        sequence: "Left"
        onActivated: shortCutDistributor.left()
    }
    Shortcut {
        sequence: "Right"
        onActivated: shortCutDistributor.right()
    }
    Shortcut {
        sequence: "Ctrl+Z"
        onActivated: shortCutDistributor.controlZ()
    }
    Shortcut {
        sequence: "Ctrl+Shift+Z"
        onActivated: shortCutDistributor.controlShiftZ()
    }
    Shortcut {
        sequence: "Ctrl+O"
        onActivated: shortCutDistributor.controlO()
    }
    Shortcut {
        sequence: "Ctrl+Shift+O"
        onActivated: shortCutDistributor.controlShiftO()
    }
    Shortcut {
        sequence: "Ctrl+S"
        onActivated: shortCutDistributor.controlS()
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        onActivated: shortCutDistributor.controlShiftS()
    }
    Shortcut {
        sequence: "Ctrl+Shift+D"
        onActivated: shortCutDistributor.controlShiftD()
    }
}
