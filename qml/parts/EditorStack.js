.pragma library

// The editors open over the scene, each by its EditorFocus, in the order they opened.
var opened = []

function open(hold) {
    if (opened.indexOf(hold) < 0)
        opened.push(hold)
}

// An editor that closes under another hands on where the keyboard came from to the one whose
// keyboard came from it: the control it would give the keyboard back to goes with it.
function close(hold) {
    const at = opened.indexOf(hold)
    if (at < 0)
        return
    opened.splice(at, 1)
    for (const above of opened) {
        if (above.cameFrom && hold.holds(above.cameFrom)) {
            above.cameFrom = hold.cameFrom
            above.cameFromReason = hold.cameFromReason
        }
    }
}
