import QtQuick
import QtQuick.Controls

// A number box that takes typed digits as well as its arrows: a typed number is taken on
// Return, on leaving the box and by take(), held to from..to; a text that is no number gives
// the value back. Users act on valueModified.
SpinBox {
    id: box
    editable: true
    // Digits only, one more than the top of the range has, so that a number past it can be
    // typed and then held to it.
    validator: RegularExpressionValidator {
        regularExpression: new RegExp("[0-9]{0," + (String(box.to).length + 1) + "}")
    }
    // Plain digits: the locale's group separator ("1,024") is no digit to type over.
    textFromValue: function(value, locale) {
        return String(value)
    }
    // The stock reading took a cleared box for 0, which the range turned into its bottom.
    valueFromText: function(text, locale) {
        var typed = parseInt(text, 10)
        return isNaN(typed) ? box.value : typed
    }

    // Reached by Tab, or given the keyboard by the editor that opened, the box offers its whole
    // text to be typed over, as desktop number boxes do: the digits stayed, and a number typed
    // after them was held to the top of the range.
    onActiveFocusChanged: {
        if (activeFocus && (focusReason === Qt.TabFocusReason
                            || focusReason === Qt.BacktabFocusReason
                            || focusReason === Qt.ShortcutFocusReason))
            contentItem.selectAll()
    }

    // Takes a number still being typed, before a dialog's OK reads the value: a clicked button
    // does not take the keyboard on every desktop, so the box would never be left.
    function take() {
        if (box.activeFocus)
            box.focus = false
    }
    // The arrows step from a number still being typed: they stepped from the value the box held
    // before it. Leaving the box and coming back takes the number by the box's own road, which
    // leaves the value's binding in place.
    function takeAndStay() {
        if (!box.activeFocus)
            return
        box.focus = false
        box.forceActiveFocus()
    }
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
            box.takeAndStay()
        event.accepted = false
    }
    Connections {
        target: box.up
        function onPressedChanged() {
            if (box.up.pressed)
                box.takeAndStay()
        }
    }
    Connections {
        target: box.down
        function onPressedChanged() {
            if (box.down.pressed)
                box.takeAndStay()
        }
    }
}
