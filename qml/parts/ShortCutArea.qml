import QtQuick

// The application's keys in the scene. Each goes to the host's shortcut distributor, which
// passes it on only while nothing modal is open; the menu actions do the work. While the menu
// bar or the widget editor has the keyboard, the keys are theirs.
Item {
    Shortcut {
        sequence: "Space"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.space()
    }
    Shortcut {
        sequence: "Shift+Space"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.shiftSpace()
    }
    Shortcut {
        sequence: "Left"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.left()
    }
    Shortcut {
        sequence: "Right"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.right()
    }
    Shortcut {
        sequence: "Ctrl+Z"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlZ()
    }
    Shortcut {
        sequence: "Ctrl+Shift+Z"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlShiftZ()
    }
    Shortcut {
        sequence: "Ctrl+O"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlO()
    }
    Shortcut {
        sequence: "Ctrl+Shift+O"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlShiftO()
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlS()
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlShiftS()
    }
    Shortcut {
        sequence: "Ctrl+Shift+D"
        enabled: shortCutDistributor.sceneOwnsKeys
        onActivated: shortCutDistributor.controlShiftD()
    }
}
