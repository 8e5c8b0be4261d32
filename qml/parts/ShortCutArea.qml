import QtQuick

// The application's keys in the scene, alike in every window that holds one. Each goes to the
// host's shortcut distributor, which passes it on only while nothing modal is open; the menu
// actions do the work. While the menu bar or the widget editor has the keyboard, the keys are
// theirs; while a control that takes the key has the focus, the key is the control's. The song
// place keys come out as transportRequested, which the window hands to the scene's root.
Item {
    id: area

    signal transportRequested(string message)

    SceneShortcut {
        sequence: ","
        enabled: screenArrangement.uiStatus === 0
        onUnclaimed: area.transportRequested("back")
    }
    SceneShortcut {
        sequence: "."
        enabled: screenArrangement.uiStatus === 0
        onUnclaimed: area.transportRequested("ff")
    }
    SceneShortcut {
        sequence: "Space"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.space()
    }
    SceneShortcut {
        sequence: "Shift+Space"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.shiftSpace()
    }
    SceneShortcut {
        sequence: "Left"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.left()
    }
    SceneShortcut {
        sequence: "Right"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.right()
    }
    SceneShortcut {
        sequence: "Ctrl+Z"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlZ()
    }
    SceneShortcut {
        sequence: "Ctrl+Shift+Z"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlShiftZ()
    }
    SceneShortcut {
        sequence: "Ctrl+O"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlO()
    }
    SceneShortcut {
        sequence: "Ctrl+Shift+O"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlShiftO()
    }
    SceneShortcut {
        sequence: "Ctrl+S"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlS()
    }
    SceneShortcut {
        sequence: "Ctrl+Shift+S"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlShiftS()
    }
    SceneShortcut {
        sequence: "Ctrl+Shift+D"
        enabled: shortCutDistributor.sceneOwnsKeys
        onUnclaimed: shortCutDistributor.controlShiftD()
    }
}
