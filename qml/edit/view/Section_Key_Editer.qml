import QtQuick
import QtQuick.Controls
import "../../parts"

// The selected section's key: a root and major or minor. OK records the change.
Rectangle {
    id: editor
    signal closeRequested()
    width: 260
    height: 120
    radius: 6
    color: "#24272c"
    border.color: "#5a5f68"
    onVisibleChanged: {
        if (!visible)
            return
        keyList.currentIndex = sectionViewModel.keySigID % 12
        modeList.currentIndex = sectionViewModel.keySigID < 12 ? 0 : 1
    }

    MouseArea {
        anchors.fill: parent
    }
    Row {
        x: 16
        y: 16
        spacing: 8
        DropDown {
            id: keyList
            objectName: "sectionKeyList"
            width: 90
            model: ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
        }
        DropDown {
            id: modeList
            objectName: "sectionModeList"
            width: 90
            model: ["maj", "min"]
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 8
        Button {
            text: "Cancel"
            onClicked: editor.closeRequested()
        }
        Button {
            objectName: "sectionKeyOk"
            text: "OK"
            onClicked: {
                editor.closeRequested()
                sectionEditor.editSetctionKeySignature(sectionViewModel.selectedSectionId,
                                                       keyList.currentIndex,
                                                       modeList.currentIndex === 0)
            }
        }
    }
}
