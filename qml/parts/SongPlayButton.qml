import QtQuick

// Starts or stops the song. The button turns at once; the main window turns it back when the
// song cannot start, and the player's stop report turns it back at the song's end.
TransportButton {
    id: button

    signal transportRequested(string message)

    kind: transportInfo.isPlaying ? "stop" : "play"
    onClicked: {
        transportInfo.isPlaying = !transportInfo.isPlaying
        button.transportRequested(transportInfo.isPlaying ? "play_start" : "play_stop")
    }
}
