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
    Keys.onEscapePressed: closeRequested()
    // The section and key the lists were last set from.
    property int shownSection: -1
    property int shownKey: -1

    // The lists show the selected section's key, also when another section is picked or its
    // key changes while the editor is open: OK writes to the selected section, which must not
    // get the key of the one the editor opened on. A choice not yet confirmed stays while
    // both are as they were.
    function showSelectedKey(always) {
        const key = sectionViewModel.keySigID
        if (!always && shownSection === sectionViewModel.selectedSectionId && shownKey === key)
            return
        shownSection = sectionViewModel.selectedSectionId
        shownKey = key
        keyList.currentIndex = key % 12
        modeList.currentIndex = key < 12 ? 0 : 1
    }
    onVisibleChanged: {
        if (visible)
            showSelectedKey(true)
    }
    Connections {
        target: sectionViewModel
        enabled: editor.visible
        function onSelectedSectionIdChanged() { editor.showSelectedKey(false) }
        function onKeySigIDChanged() { editor.showSelectedKey(false) }
    }

    EditorFocus {
        firstField: keyList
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
