import QtQuick
import QtQuick.Controls
import "../../constants.js" as Constants

// One style part's volume. Turning is heard at once; the release records one undo step, and
// a run of turns of the same part stays one step. Ctrl-click on the value resets it.
Column {
    id: dialColumn
    property int part: 8
    readonly property int volume: playerController.styleVolumeList.length > part
                                  ? playerController.styleVolumeList[part] : 100
    spacing: 0
    width: 34

    Dial {
        id: dial
        objectName: "styleVolumeDial" + dialColumn.part
        width: 24
        height: 24
        anchors.horizontalCenter: parent.horizontalCenter
        from: 0
        to: 127
        stepSize: 1
        onPressedChanged: {
            if (pressed) {
                sectionEditor.beginEdit(10, dialColumn.part)
            } else {
                sectionEditor.editStyleVolume(dialColumn.part, Math.round(value))
            }
        }
        onMoved: playerController.setStyleVolume(dialColumn.part, Math.round(value), false)
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_Z && (event.modifiers & Qt.ControlModifier)) {
                if (event.modifiers & Qt.ShiftModifier)
                    shortCutDistributor.controlShiftZ()
                else
                    shortCutDistributor.controlZ()
                event.accepted = true
            }
        }
    }
    // Follows the model (an undo, a reset) whenever the dial is not held.
    Binding {
        target: dial
        property: "value"
        value: dialColumn.volume
        when: !dial.pressed
    }
    TextInput {
        objectName: "styleVolumeValue" + dialColumn.part
        width: parent.width
        horizontalAlignment: TextInput.AlignHCenter
        color: "#dfe3ea"
        font.pixelSize: 9
        text: dialColumn.volume
        validator: IntValidator { bottom: 0; top: 999 }
        onEditingFinished: {
            var typed = Math.max(0, Math.min(127, parseInt(text)))
            sectionEditor.beginEdit(10, dialColumn.part)
            sectionEditor.editStyleVolume(dialColumn.part, typed)
            text = Qt.binding(function() { return dialColumn.volume })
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
