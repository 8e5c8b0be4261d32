import QtQuick
import "../DetailLayout.js" as Layout

// Bank MSB, bank LSB and program of each channel as numbers. A typed value outside the range,
// or no number at all, is first sent as -1 and then as the nearest bound, so that the core
// always sees a change; the arrows step inside the bounds.
Column {
    id: boxes

    component NumberField: Rectangle {
        id: field

        property int value: 0
        property int minimum: 0
        property int maximum: 127
        property color textColour: Layout.kTextColour
        // Called with each value to send.
        property var apply: function(v) {}
        readonly property bool editing: input.activeFocus

        width: 62
        height: Layout.kRowHeight - 6
        radius: 3
        color: "#0f1012"
        border.color: input.activeFocus ? Layout.kHoverColour : Layout.kGridColour

        function commit() {
            var typed = parseInt(input.text, 10)
            if (isNaN(typed) || typed < minimum) {
                apply(-1)
                apply(minimum)
            } else if (typed > maximum) {
                apply(-1)
                apply(maximum)
            } else if (typed !== value) {
                apply(typed)
            }
            input.text = Qt.binding(function() { return String(field.value) })
        }

        TextInput {
            id: input
            objectName: field.objectName + "Input"
            x: 4
            width: parent.width - 22
            anchors.verticalCenter: parent.verticalCenter
            text: String(field.value)
            color: field.textColour
            font.pixelSize: 13
            horizontalAlignment: TextInput.AlignRight
            selectByMouse: true
            onEditingFinished: field.commit()
            // Return only ends the typing here; it does not confirm the window.
            Keys.onReturnPressed: function(event) { input.focus = false; event.accepted = true }
            Keys.onEnterPressed: function(event) { input.focus = false; event.accepted = true }
        }

        Column {
            x: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: [1, -1]
                Text {
                    width: 14
                    height: 11
                    text: modelData > 0 ? "\u25B4" : "\u25BE"
                    color: "#b0b3b8"
                    font.pixelSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            var next = field.value + modelData
                            if (next >= field.minimum && next <= field.maximum)
                                field.apply(next)
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: Layout.kChannelCount
        Row {
            id: channelRow
            readonly property int channel: index
            readonly property color colour: Layout.valueColour(
                smfMixerModel.isVoiceEditedList_[index] === true,
                smfMixerModel.haveVoiceMultipleValue_[index] === true)
            height: Layout.kRowHeight
            spacing: 6

            NumberField {
                objectName: "voiceMsb" + channelRow.channel
                anchors.verticalCenter: parent.verticalCenter
                value: smfMixerModel.voiceMsbList_.length > channelRow.channel
                       ? smfMixerModel.voiceMsbList_[channelRow.channel] : 0
                textColour: channelRow.colour
                apply: function(v) { smfMixerModel.updateMsb(channelRow.channel, v) }
            }
            NumberField {
                objectName: "voiceLsb" + channelRow.channel
                anchors.verticalCenter: parent.verticalCenter
                value: smfMixerModel.voiceLsbList_.length > channelRow.channel
                       ? smfMixerModel.voiceLsbList_[channelRow.channel] : 0
                textColour: channelRow.colour
                apply: function(v) { smfMixerModel.updateLsb(channelRow.channel, v) }
            }
            NumberField {
                objectName: "voiceProgram" + channelRow.channel
                anchors.verticalCenter: parent.verticalCenter
                minimum: 1
                maximum: 128
                value: smfMixerModel.voiceProList_.length > channelRow.channel
                       ? smfMixerModel.voiceProList_[channelRow.channel] : 1
                textColour: channelRow.colour
                apply: function(v) { smfMixerModel.updatePro(channelRow.channel, v) }
            }
        }
    }
}
