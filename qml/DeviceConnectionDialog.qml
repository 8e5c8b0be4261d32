import QtQuick
import QtQuick.Controls
import "constants.js" as Constants
import "parts"

// The popup of the keyboard connection attempt, by stage: 0 connecting, 1 and 2 connected
// with the question whether to switch to two Main sections (2 warns that the data will be
// converted), 3 connected, 4 failed. Closing reports the chosen button's index.
PopupFrame {
    id: dialog

    property string deviceName: ""
    property int stage: 0

    signal closedWith(int index)

    readonly property bool asks: stage === 1 || stage === 2

    function show(name, newStage) {
        deviceName = name
        stage = newStage
        visible = true
    }

    function choose(index) {
        if (!visible)
            return
        visible = false
        closedWith(index)
    }

    box.Keys.onReturnPressed: if (dialog.stage !== 0) dialog.choose(0)
    box.Keys.onEnterPressed: if (dialog.stage !== 0) dialog.choose(0)
    box.Keys.onEscapePressed: if (dialog.asks) dialog.choose(1)

    Item {
        width: parent.width
        height: 40
        visible: dialog.stage === 0
        Rectangle {
            id: spinner
            anchors.centerIn: parent
            width: 32
            height: 32
            radius: 16
            color: "transparent"
            border.width: 4
            border.color: "#4aa3ff"
            Rectangle {
                width: 10
                height: 10
                color: "#2b2d31"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: dialog.visible && dialog.stage === 0
            }
        }
    }

    Text {
        width: parent.width
        visible: dialog.stage === 0
        text: "Connecting to the instrument..."
        color: "#ffffff"
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    Text {
        objectName: "connectedLine"
        width: parent.width
        visible: dialog.stage >= 1 && dialog.stage <= 3
        // A keyboard missing from the model table answers without a name.
        text: dialog.deviceName === "" ? "Successfully connected to the instrument."
                                       : "Successfully connected to \n" + dialog.deviceName + "."
        textFormat: Text.PlainText
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    Text {
        width: parent.width
        objectName: "questionLines"
        visible: dialog.asks
        text: "Change the Data Format Mode\nto match that of the instrument?"
        color: "#d8d8d8"
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Text {
        width: parent.width
        objectName: "conversionWarning"
        visible: dialog.stage === 2
        text: "If the mode is changed, the current data will be converted. "
              + "Some parts of the data which are not compatible with the changed format will be lost."
        color: "#f2b227"
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Text {
        width: parent.width
        visible: dialog.stage === 4
        text: "Failed to connect to the instrument."
        color: "#ffffff"
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    Column {
        width: parent.width
        spacing: 8
        visible: dialog.asks
        Button {
            objectName: "changeFormatButton"
            width: parent.width
            text: "Change to 2 Main Sections"
            highlighted: true
            onClicked: dialog.choose(0)
        }
        Button {
            objectName: "keepFormatButton"
            width: parent.width
            text: "Keep 4 Main Sections"
            onClicked: dialog.choose(1)
        }
    }

    Button {
        anchors.right: parent.right
        visible: dialog.stage === 3 || dialog.stage === 4
        text: "OK"
        highlighted: true
        onClicked: dialog.choose(0)
    }
}
