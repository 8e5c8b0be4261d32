import QtQuick

// A key of the scene that the focused control is offered first: unclaimed() follows only when
// neither the control nor an item it sits in takes the key, as if no shortcut held it. So a
// slider keeps its arrows and a drop-down its Space wherever the scene's keys are declared.
// A key of the scene declared as a plain Shortcut takes its key from every control again.
Shortcut {
    signal unclaimed()

    onActivated: {
        if (!shortCutDistributor.focusTakes(sequence))
            unclaimed()
    }
}
