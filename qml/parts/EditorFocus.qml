import QtQuick
import "EditorStack.js" as EditorStack

// The keyboard of an editor or popup that opens over the scene: on opening its first field
// takes the keyboard (as a shortcut gives it, so a number box offers its number to be typed over
// and the field shows the focus), Tab and Shift+Tab go round the editor's own controls while one
// of them has it, and on closing it goes back to where it was. Without this the window's focus
// chain walked on behind the editor and the keys reached the scene's dials.
Item {
    id: hold
    // The editor whose controls keep the keyboard.
    property Item editor: parent
    // Whether the editor is open; a side panel closes while it still slides out.
    property bool open: editor !== null && editor.visible
    property Item firstField: null
    // A popup that shows with its values in place takes the keyboard as it shows, so a key
    // pressed the moment it appears answers it; an editor waits until its values came in.
    property bool takesAtOnce: false

    // Where the keyboard was when the editor opened, and why it had it: a control reached by
    // Tab shows its focus again.
    property Item cameFrom: null
    property int cameFromReason: Qt.OtherFocusReason
    // The control that had the keyboard before the last change, to tell a Tab out of the editor.
    property Item lastFocus: null
    // Opened while another window had the keyboard, when the window names no control that had
    // it: the editor takes the keyboard once it comes back to where it was.
    property bool waitsForKeyboard: false

    function holds(item) {
        for (let up = item; up; up = up.parent) {
            if (up === editor)
                return true
        }
        return false
    }
    // The editor's first or last control in the window's Tab order.
    function endOfChain(forward) {
        const first = editor.nextItemInFocusChain(true)
        if (!first || !holds(first))
            return null
        if (forward)
            return first
        let last = first
        for (let next = first.nextItemInFocusChain(true); next && next !== first && holds(next);
             next = next.nextItemInFocusChain(true)) {
            last = next
        }
        return last
    }
    // Run once the editor has its place and its values: a field focused as it is being made
    // lost the keyboard, or the selection of its number, as the rest came in.
    function take() {
        if (!open)
            return
        const focused = editor.Window.activeFocusItem
        // A popup takes it even so, as the keys its window is sent answer it; it then knows no
        // control to give it back to.
        waitsForKeyboard = !focused && !takesAtOnce
        if (waitsForKeyboard)
            return
        if (focused && !holds(focused) && focused !== editor.Window.contentItem) {
            cameFrom = focused
            cameFromReason = focused.focusReason !== undefined ? focused.focusReason
                                                               : Qt.OtherFocusReason
        }
        EditorStack.open(hold)
        const field = firstField && firstField.visible && firstField.enabled ? firstField
                                                                             : endOfChain(true)
        if (field)
            field.forceActiveFocus(Qt.ShortcutFocusReason)
        lastFocus = editor.Window.activeFocusItem
    }
    // Only while the keyboard is still in the editor: a click that gave it to a control behind
    // leaves it there. The editor's controls let it go first: a hidden control keeps the
    // keyboard (Space pressed a closed editor's OK again), and a scope given it back would hand
    // it to them.
    function giveBack() {
        EditorStack.close(hold)
        const back = cameFrom
        cameFrom = null
        waitsForKeyboard = false
        const focused = editor.Window.activeFocusItem
        if (!focused || !holds(focused))
            return
        for (let up = focused; up && holds(up); up = up.parent)
            up.focus = false
        if (back && back.visible && back.enabled)
            back.forceActiveFocus(cameFromReason)
    }
    // A Tab or Shift+Tab from the editor's last or first control comes round to its other end,
    // once the window has finished moving the focus: a move in the middle of it left the window
    // believing another item had it. The editor gives the keyboard as a shortcut does, never as
    // Tab: another open editor would take that for a Tab out of it and pull the keyboard back.
    function noteFocus() {
        const focused = editor.Window.activeFocusItem
        if (waitsForKeyboard) {
            if (focused)
                take()
            return
        }
        const before = lastFocus
        lastFocus = focused
        if (focused && !holds(focused) && holds(before))
            Qt.callLater(hold.bringTabBack, focused)
    }
    function bringTabBack(leftFor) {
        const focused = editor.Window.activeFocusItem
        if (!open || focused !== leftFor)
            return
        const reason = focused.focusReason
        if (reason !== Qt.TabFocusReason && reason !== Qt.BacktabFocusReason)
            return
        const end = endOfChain(reason === Qt.TabFocusReason)
        if (end)
            end.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    onOpenChanged: {
        if (!open)
            giveBack()
        else if (takesAtOnce)
            take()
        else
            Qt.callLater(hold.take)
    }
    Component.onCompleted: {
        if (open)
            Qt.callLater(hold.take)
    }
    Component.onDestruction: {
        if (open)
            giveBack()
    }
    Connections {
        target: hold.open ? hold.editor.Window.window : null
        function onActiveFocusItemChanged() { hold.noteFocus() }
    }
}
