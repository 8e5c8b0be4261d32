import QtQuick
import QtQuick.Controls
import "constants.js" as Constants
import "parts"

// The MIDI and audio device panel. The lists and saved choices come from midiDeviceWindow,
// which re-reads them when the panel opens; only OK (or Return) applies the boxes' choice.
PanelBackground {
    id: view
    palette.windowText: "#e6e6e6"
    firstField: midiInBox

    signal finished()

    readonly property string synthName: "Tavirel Synth"
    readonly property bool synthChosen: midiOutBox.currentIndex >= 0
                                        && midiOutBox.currentText === synthName

    Component.onCompleted: midiDeviceWindow.open()

    function accept() {
        midiDeviceWindow.onTapOKButton(midiInBox.currentIndex, midiOutBox.currentIndex,
                                       audioOutBox.currentIndex)
        finished()
    }

    Keys.onReturnPressed: accept()
    Keys.onEnterPressed: accept()
    Keys.onEscapePressed: finished()

    Column {
        x: 24
        y: 20
        width: view.width - 48
        spacing: 14

        Row {
            width: parent.width
            Text {
                width: parent.width - resetButton.width
                text: "MIDI Device"
                color: "#ffffff"
                font.family: Constants.kLabelFontFamily
                font.bold: true
                font.pixelSize: 20
            }
            Button {
                id: resetButton
                objectName: "midiResetButton"
                text: "\u21bb"
                width: 36
                onClicked: midiDeviceWindow.onTapResetDeviceButton()
            }
        }

        Text {
            text: "MIDI Input device"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
        DropDown {
            id: midiInBox
            objectName: "midiInBox"
            width: parent.width
            model: midiDeviceWindow.midiInDeviceList_
            currentIndex: midiDeviceWindow.midiInListCurrentIndex_
        }

        Text {
            text: "MIDI Output device"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
        DropDown {
            id: midiOutBox
            objectName: "midiOutBox"
            width: parent.width
            model: midiDeviceWindow.midiOutDeviceList_
            currentIndex: midiDeviceWindow.midiOutListCurrentIndex_
        }

        Text {
            visible: view.synthChosen
            text: "Audio Output device"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
        DropDown {
            id: audioOutBox
            objectName: "audioOutBox"
            visible: view.synthChosen
            width: parent.width
            model: midiDeviceWindow.audioOutDeviceList_
            currentIndex: midiDeviceWindow.audioOutListCurrentIndex_
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 10
        Button {
            objectName: "midiCancel"
            text: "Cancel"
            onClicked: view.finished()
        }
        Button {
            objectName: "midiOk"
            text: "OK"
            highlighted: true
            onClicked: view.accept()
        }
    }
}
