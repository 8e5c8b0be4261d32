import QtQuick
import QtQuick.Controls

// The notice of a newer release: the two versions, the box that silences this release and
// two buttons. Return goes to the download page, Escape means later.
PopupFrame {
    id: dialog

    function open() {
        visible = true
    }

    function later() {
        updateNotificationDialogModel.pushLater()
        visible = false
    }

    function download() {
        updateNotificationDialogModel.pushGoToDownloadPage()
        visible = false
    }

    box.width: 400
    box.Keys.onReturnPressed: dialog.download()
    box.Keys.onEnterPressed: dialog.download()
    box.Keys.onEscapePressed: dialog.later()

    Text {
        text: "Update Notification"
        color: "#ffffff"
        font.bold: true
        font.pixelSize: 16
    }

    Text {
        objectName: "updateVersionText"
        width: parent.width
        textFormat: Text.PlainText
        text: "Current version is (" + updateNotificationDialogModel.currentVersionStr + ")\n"
              + "New version(" + updateNotificationDialogModel.newVersionStr + ") is available."
        color: "#e6e6e6"
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    CheckBox {
        objectName: "notShowBox"
        text: "Do not display this dialog until the next update."
        checked: updateNotificationDialogModel.isNotShowUpdateNotification
        onToggled: updateNotificationDialogModel.isNotShowUpdateNotification = checked
        palette.windowText: "#e6e6e6"
    }

    Row {
        anchors.right: parent.right
        spacing: 10
        Button {
            objectName: "updateLater"
            text: "Later"
            onClicked: dialog.later()
        }
        Button {
            objectName: "updateDownload"
            text: "Go to Download Page"
            highlighted: true
            onClicked: dialog.download()
        }
    }
}
