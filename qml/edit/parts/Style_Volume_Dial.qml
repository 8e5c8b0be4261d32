import QtQuick
import QtQuick.Controls
import "../../constants.js" as Constants

// One style part's volume. Every step of a gesture (a drag, a run of keys, wheel turns) is heard
// at once; the gesture's end records one undo step, and steps of the same part in a row merge
// into one. Ctrl-click on the value resets it.
Column {
    id: dialColumn
    property int part: 8
    readonly property int volume: playerController.styleVolumeList.length > part
                                  ? playerController.styleVolumeList[part] : 100
    // A gesture is under way: the dial shows and plays its own value until it ends.
    property bool held: false
    // Window pixels of drag per step: the whole range takes about 250, fine enough to set a
    // value by hand. The dial's own circular turn covered it in a few dozen.
    readonly property real pixelsPerStep: 2
    readonly property int pageStep: 10
    // Parts of a wheel notch (a touchpad's) add up to whole steps.
    property real wheelRest: 0
    spacing: 0
    width: 34

    function begin() {
        if (held)
            return
        held = true
        sectionEditor.beginEdit(10, part)
    }
    function stepTo(target) {
        const value = Math.max(0, Math.min(127, Math.round(target)))
        if (value === Math.round(dial.value))
            return
        dial.value = value
        playerController.setStyleVolume(part, value, false)
    }
    // A gesture that leaves the value as the model holds it records nothing.
    function finish() {
        if (!held)
            return
        const value = Math.round(dial.value)
        held = false
        wheelEnd.stop()
        if (value !== volume)
            sectionEditor.editStyleVolume(part, value)
    }
    // The value a key steps the dial to, or undefined for a key the dial leaves to others.
    function keyTarget(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return undefined
        const value = Math.round(dial.value)
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Right:
            return value + 1
        case Qt.Key_Down:
        case Qt.Key_Left:
            return value - 1
        case Qt.Key_PageUp:
            return value + pageStep
        case Qt.Key_PageDown:
            return value - pageStep
        case Qt.Key_Home:
            return 0
        case Qt.Key_End:
            return 127
        }
        return undefined
    }
    // An undo or a reset under a gesture wins: the gesture ends unrecorded.
    onVolumeChanged: {
        if (!held)
            return
        held = false
        wheelRest = 0
        wheelEnd.stop()
    }

    Dial {
        id: dial
        objectName: "styleVolumeDial" + dialColumn.part
        width: 24
        height: 24
        anchors.horizontalCenter: parent.horizontalCenter
        from: 0
        to: 127
        stepSize: 1
        // The dial's own keys and turn are replaced below; they set the value from 0, where the
        // dial stood before the model's value was bound, and took no wheel.
        Keys.onPressed: function(event) {
            // The gesture under way is recorded first, so that the undo takes it back: its steps
            // are in the style already, and an undo of the step before them kept them.
            if (event.key === Qt.Key_Z && (event.modifiers & Qt.ControlModifier)) {
                dialColumn.finish()
                if (event.modifiers & Qt.ShiftModifier)
                    shortCutDistributor.controlShiftZ()
                else
                    shortCutDistributor.controlZ()
                event.accepted = true
                return
            }
            const target = dialColumn.keyTarget(event)
            if (target === undefined)
                return
            dialColumn.begin()
            dialColumn.stepTo(target)
            event.accepted = true
        }
        // A held key repeats as presses and releases; the run ends with its last release.
        Keys.onReleased: function(event) {
            if (dialColumn.keyTarget(event) === undefined)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                dialColumn.finish()
        }
        onActiveFocusChanged: {
            if (!activeFocus && !turner.pressed)
                dialColumn.finish()
        }

        MouseArea {
            id: turner
            objectName: "styleVolumeTurner" + dialColumn.part
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            property real pressY: 0
            property int pressValue: 0

            onPressed: function(mouse) {
                dial.forceActiveFocus(Qt.MouseFocusReason)
                dialColumn.begin()
                pressY = mapToItem(null, mouse.x, mouse.y).y
                pressValue = Math.round(dial.value)
            }
            // Up turns the volume up; the scene's scale does not change how far a step is.
            onPositionChanged: function(mouse) {
                if (!pressed || !dialColumn.held)
                    return
                const moved = pressY - mapToItem(null, mouse.x, mouse.y).y
                dialColumn.stepTo(pressValue + Math.trunc(moved / dialColumn.pixelsPerStep))
            }
            onReleased: dialColumn.finish()
            onCanceled: dialColumn.finish()
            // A notch a step, as desktop dials take the wheel; the turns end a moment after the
            // last one, or when the pointer leaves the dial.
            onWheel: function(wheel) {
                wheel.accepted = true
                const angle = wheel.angleDelta.y !== 0
                            ? (wheel.inverted ? -wheel.angleDelta.y : wheel.angleDelta.y)
                            : wheel.angleDelta.x
                dialColumn.wheelRest += angle / 120
                const steps = Math.trunc(dialColumn.wheelRest)
                if (steps === 0)
                    return
                dialColumn.wheelRest -= steps
                // As a press does: the turns' steps are recorded when they pause, and the keys
                // pressed before that (an undo, another dial's) must reach the dial to record them
                // first. While another window has the keyboard, each turn is recorded at once.
                dial.forceActiveFocus(Qt.MouseFocusReason)
                dialColumn.begin()
                dialColumn.stepTo(dial.value + steps)
                if (pressed)
                    return
                if (dial.activeFocus)
                    wheelEnd.restart()
                else
                    dialColumn.finish()
            }
            onExited: {
                dialColumn.wheelRest = 0
                if (wheelEnd.running)
                    dialColumn.finish()
            }
        }
    }
    Timer {
        id: wheelEnd
        interval: 400
        onTriggered: {
            dialColumn.wheelRest = 0
            dialColumn.finish()
        }
    }
    // Follows the model (an undo, a reset) whenever no gesture is under way; a gesture's start
    // keeps the value shown.
    Binding {
        target: dial
        property: "value"
        value: dialColumn.volume
        when: !dialColumn.held
        restoreMode: Binding.RestoreNone
    }
    TextInput {
        objectName: "styleVolumeValue" + dialColumn.part
        width: parent.width
        horizontalAlignment: TextInput.AlignHCenter
        color: "#dfe3ea"
        font.pixelSize: 9
        text: Math.round(dial.value)
        validator: IntValidator { bottom: 0; top: 999 }
        onEditingFinished: {
            const typed = Math.max(0, Math.min(127, parseInt(text)))
            if (!isNaN(typed) && typed !== dialColumn.volume) {
                sectionEditor.beginEdit(10, dialColumn.part)
                sectionEditor.editStyleVolume(dialColumn.part, typed)
            }
            text = Qt.binding(function() { return Math.round(dial.value) })
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: function(mouse) {
                if (mouse.modifiers & Qt.ControlModifier)
                    sectionEditor.resetStyleVolume(dialColumn.part)
                else
                    parent.forceActiveFocus()
            }
        }
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        color: "#8a8f98"
        font.pixelSize: 8
        text: Constants.partName(dialColumn.part)
    }
}
