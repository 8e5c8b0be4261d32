import QtQuick
import QtQuick.Controls

// The parameter popup's error message: shown while the window's dialog model says so; its OK
// hides it again and leaves the popup open for a correction.
Popup {
    id: dialog
    objectName: "detailParameterErrorDialog"
    modal: true
    focus: true
    padding: 20
    width: 320
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape

    function sync() {
        if (detailParameterDialog.visible_)
            open()
        else
            close()
    }

    Component.onCompleted: sync()
    onClosed: {
        if (detailParameterDialog.visible_)
            detailParameterDialog.visible_ = false
    }

    Connections {
        target: detailParameterDialog
        function onVisibleChanged() { dialog.sync() }
    }

    background: Rectangle {
        radius: 8
        color: "#2b2d31"
        border.color: "#d9534f"
    }

    contentItem: Column {
        spacing: 14

        Text {
            text: "Error"
            textFormat: Text.PlainText
            color: "#ffffff"
            font.bold: true
            font.pixelSize: 15
        }
        Text {
            objectName: "detailParameterErrorMessage"
            width: parent.width
            text: detailParameterDialog.message_
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "#e6e6e6"
            font.pixelSize: 14
        }
        Button {
            objectName: "detailParameterErrorOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OK"
            onClicked: detailParameterDialog.visible_ = false
        }
    }
}
