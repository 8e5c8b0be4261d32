import QtQuick
import "../parts"

// The eight style parts' volume dials.
Row {
    spacing: 2
    Repeater {
        model: [8, 9, 10, 11, 12, 13, 14, 15]
        delegate: Style_Volume_Dial {
            part: modelData
        }
    }
}
