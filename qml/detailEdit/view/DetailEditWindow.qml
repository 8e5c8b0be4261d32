import QtQuick
import QtQuick.Controls
import QtQuick.Window
import "../DetailLayout.js" as Layout
import "../parts"
import "../../parts" as SceneParts

// The detail-edit window: per song channel its part choice, the parts it carries in each
// section, its voice and its volume. It shows while the controller says it is open; OK and
// Cancel pass through the song mixer model, which finishes its own work first.
Window {
    id: detailWindow
    objectName: "detailEditWindow"

    // Asks the scene to play a section, and to move the song's position.
    signal playSectionRequested(int section)
    signal transportRequested(string message)

    property bool showVoiceNames: false
    readonly property real contentScale: width / Layout.kDesignWidth

    title: "DetailEdit"
    color: Layout.kBackground
    flags: Qt.Window
    visible: detailEditWindow.isOpen_
    x: screenArrangement.detailEditWindowX
    y: screenArrangement.detailEditWindowY
    width: screenArrangement.detailEditWindowWidth
    // The height the placement counts with: a pixel more would put the frame off the display.
    height: screenArrangement.detailEditWindowHeight(width)
    minimumWidth: Layout.kMinimumWidth
    minimumHeight: screenArrangement.detailEditWindowHeight(Layout.kMinimumWidth)
    maximumWidth: Math.max(screenArrangement.detailEditWindowMaxWidth, Layout.kMinimumWidth)

    // The host places the window; every place it takes, and each show and hide, go back to the
    // model, which keeps a move or a resize by the user. The open state is followed: the
    // window's own visibleChanged was seen to reach QML at its first show only.
    onXChanged: reportGeometry()
    onYChanged: reportGeometry()
    onWidthChanged: reportGeometry()
    Connections {
        target: detailEditWindow
        function onOpenCloseChanged() { detailWindow.reportGeometry() }
    }
    onScreenChanged: {
        screenArrangement.setDetailEditCurrentDisplay(screen.virtualX, screen.virtualY)
        screenArrangement.screenChanged(2)
    }
    onVisibleChanged: {
        if (visible) {
            raise()
            requestActivate()
            content.forceActiveFocus()
        }
    }
    // Closing the window is a Cancel; the controller hides it.
    onClosing: function(close) {
        close.accepted = false
        screenArrangement.saveDetailEditGeometry()
        smfMixerModel.onTapCancelButton()
    }

    function reportGeometry() {
        screenArrangement.reportDetailEditGeometry(detailEditWindow.isOpen_, x, y, width)
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: smfMixerModel.onTapCancelButton()
    }
    // The scene's keys work here as in the main window; a control that takes a key keeps it.
    SceneParts.ShortCutArea {
        onTransportRequested: function(message) { detailWindow.transportRequested(message) }
    }

    FocusScope {
        id: content
        objectName: "detailEditContent"
        width: Layout.kDesignWidth
        height: Layout.kDesignHeight
        transform: Scale {
            xScale: detailWindow.contentScale
            yScale: detailWindow.contentScale
        }
        focus: true

        // Return confirms unless a number field has it; Escape cancels.
        Keys.onReturnPressed: smfMixerModel.onTapOKButton()
        Keys.onEnterPressed: smfMixerModel.onTapOKButton()
        Keys.onEscapePressed: smfMixerModel.onTapCancelButton()

        MouseArea {
            // A click on the ground takes the focus from a control, and the keys go to the
            // window's and the scene's again. The ground holds it: the scope would give it back
            // to the control it held last.
            anchors.fill: parent
            onClicked: forceActiveFocus()
        }

        readonly property int tableX: 174
        readonly property int tableY: 64
        readonly property int sideX: tableX + Layout.kColumnCount * Layout.kCellWidth + 8

        Text {
            x: 12
            y: 14
            text: transportInfo.filename
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            width: content.tableX - 20
            color: "#d8d8d8"
            font.pixelSize: 13
        }

        // Voice as numbers or by name.
        Row {
            x: content.sideX + 72
            y: 8
            spacing: 0
            Repeater {
                model: ["Program No", "Voice Name"]
                Button {
                    objectName: index === 0 ? "showProgramNumbers" : "showVoiceNames"
                    width: 110
                    height: 28
                    text: modelData
                    font.pixelSize: 12
                    checkable: true
                    checked: detailWindow.showVoiceNames === (index === 1)
                    onClicked: detailWindow.showVoiceNames = index === 1
                }
            }
        }

        SectionLabels {
            objectName: "sectionHeadsTop"
            x: content.tableX
            y: content.tableY - Layout.kLabelHeight - 4
            namePrefix: "sectionHeadTop"
            onSectionClicked: function(section) { detailWindow.playSectionRequested(section) }
        }

        // Channel names, lit where the channel may carry a part, and the mute switches.
        Column {
            x: 8
            y: content.tableY
            Repeater {
                model: Layout.kChannelCount
                Row {
                    height: Layout.kRowHeight
                    spacing: 4
                    Rectangle {
                        objectName: "channelLabel" + index
                        width: 52
                        height: Layout.kRowHeight - 6
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 3
                        readonly property bool lit: detailEditWindow_assignPartModel.validities_[index] === true
                        color: lit ? Layout.kAssignColour : "#26282c"
                        Text {
                            anchors.centerIn: parent
                            text: "Ch." + (index + 1)
                            color: parent.lit ? "#ffffff" : "#8a8d92"
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                    Rectangle {
                        objectName: "channelMute" + index
                        readonly property bool muted: playerController.smfSoloMuteList[index] === 1
                        width: 24
                        height: Layout.kRowHeight - 6
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 3
                        color: muted ? "#c03a2b" : "#26282c"
                        Text {
                            anchors.centerIn: parent
                            text: "M"
                            color: "#f0f0f0"
                            font.pixelSize: 11
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: playerController.setSequenceChEnabled(index, parent.muted ? 1 : 0)
                        }
                    }
                }
            }
        }

        ChPartDropdownList {
            objectName: "partChoices"
            x: content.tableX - 88
            y: content.tableY
        }

        PartAssignTable {
            objectName: "partAssignTable"
            x: content.tableX
            y: content.tableY
        }

        SectionLabels {
            objectName: "sectionHeadsBottom"
            x: content.tableX
            y: content.tableY + Layout.kChannelCount * Layout.kRowHeight + 4
            namePrefix: "sectionHeadBottom"
            onSectionClicked: function(section) { detailWindow.playSectionRequested(section) }
        }

        // Per channel: the melody mark, the voice, the volume with its state and the reset.
        Column {
            x: content.sideX
            y: content.tableY
            Repeater {
                model: Layout.kChannelCount
                Item {
                    width: 70
                    height: Layout.kRowHeight
                    Text {
                        objectName: "melodyLabel" + index
                        anchors.verticalCenter: parent.verticalCenter
                        visible: detailEditWindow_melodyPartModel.validities_[index] === true
                        text: "MelodyPart"
                        color: Layout.kMelodyColour
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
        }

        VoiceNumberSpinBoxes {
            objectName: "voiceNumbers"
            x: content.sideX + 72
            y: content.tableY
            visible: !detailWindow.showVoiceNames
        }

        VoiceListDropDowns {
            objectName: "voiceNames"
            x: content.sideX + 72
            y: content.tableY
            visible: detailWindow.showVoiceNames
        }

        Column {
            x: content.sideX + 72 + 206
            y: content.tableY
            Repeater {
                model: Layout.kChannelCount
                Row {
                    height: Layout.kRowHeight
                    spacing: 4
                    Image {
                        objectName: "volumeState" + index
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        source: smfMixerModel.isVolumeEditedList_[index] === true
                                ? "qrc:/img/detailEdit/straight_data_edited.png"
                                : smfMixerModel.haveVolumeMultipleValue_[index] === true
                                  ? "qrc:/img/detailEdit/continuous_data.png"
                                  : "qrc:/img/detailEdit/straight_data.png"
                    }
                    Slider {
                        objectName: "volume" + index
                        anchors.verticalCenter: parent.verticalCenter
                        width: 86
                        height: Layout.kRowHeight - 4
                        from: 0
                        to: 127
                        stepSize: 1
                        value: index < smfMixerModel.volumeList_.length
                               ? smfMixerModel.volumeList_[index] : 100
                        onMoved: smfMixerModel.updateVolume(index, Math.round(value))
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        text: index < smfMixerModel.volumeList_.length
                              ? smfMixerModel.volumeList_[index] : ""
                        horizontalAlignment: Text.AlignRight
                        color: Layout.valueColour(smfMixerModel.isVolumeEditedList_[index] === true,
                                                  smfMixerModel.haveVolumeMultipleValue_[index] === true)
                        font.pixelSize: 12
                    }
                    Button {
                        objectName: "channelReset" + index
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: Layout.kRowHeight - 6
                        text: "Reset"
                        font.pixelSize: 11
                        onClicked: smfMixerModel.updateReset(index)
                    }
                }
            }
        }

        // The song transport: rewind, back, play or stop, forward, and where the song is.
        Row {
            x: 12
            y: Layout.kDesignHeight - 48
            spacing: 6
            Repeater {
                model: [
                    { name: "songRewind", caption: "|<<", message: "rewind" },
                    { name: "songBack", caption: "<<", message: "back" },
                    { name: "songPlay", caption: "", message: "" },
                    { name: "songForward", caption: ">>", message: "ff" }
                ]
                Button {
                    objectName: modelData.name
                    width: 52
                    height: 34
                    text: modelData.message !== "" ? modelData.caption
                                                   : transportInfo.isPlaying ? "Stop" : "Play"
                    font.pixelSize: 12
                    // The play button turns at once, as the header's does; the main window
                    // turns it back when the song cannot start.
                    onClicked: {
                        if (modelData.message !== "") {
                            detailWindow.transportRequested(modelData.message)
                            return
                        }
                        transportInfo.isPlaying = !transportInfo.isPlaying
                        detailWindow.transportRequested(transportInfo.isPlaying ? "play_start"
                                                                                : "play_stop")
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                text: transportInfo.positionString + " / " + transportInfo.maxPositionString
                textFormat: Text.PlainText
                color: "#d8d8d8"
                font.pixelSize: 13
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: Layout.kDesignHeight - 48
            spacing: 12
            Button {
                objectName: "resetAllChannels"
                width: 130
                height: 34
                text: "Reset All Ch"
                onClicked: {
                    smfMixerModel.resetAllCh()
                    detailEditWindow.resetPartAssignTable()
                }
            }
            Button {
                objectName: "detailEditCancel"
                width: 110
                height: 34
                text: "Cancel"
                onClicked: smfMixerModel.onTapCancelButton()
            }
            Button {
                objectName: "detailEditOk"
                width: 110
                height: 34
                text: "OK"
                onClicked: smfMixerModel.onTapOKButton()
            }
        }
    }

    // A table cell's parameters, over this window.
    DetailParameterWindow {}
}
