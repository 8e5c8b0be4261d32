import QtQuick
import QtQuick.Controls

// The popups of sending the style to the instrument; the transfer window's models decide which
// shows. The same-file question reports the user's answer; everything else only closes.
Item {
    id: dialogs
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    signal overwriteAccepted()
    signal overwriteDeclined()

    readonly property var progress: dialog_fileTransfer_progressNotify
    readonly property bool finished: progress.progressCnt_ >= progress.progressMax_

    PopupFrame {
        id: progressDialog
        objectName: "fileTransferProgressDialog"
        visible: dialogs.progress.visible_

        // While the transfer runs the popup stays: it keeps a second transfer from starting.
        function close() {
            if (dialogs.finished)
                dialogs.progress.visible_ = false
        }

        box.Keys.onReturnPressed: progressDialog.close()
        box.Keys.onEnterPressed: progressDialog.close()
        box.Keys.onEscapePressed: progressDialog.close()

        Text {
            objectName: "fileTransferProgressText"
            width: parent.width
            text: dialogs.finished ? "Save to Instrument finished."
                                   : "Save to Instrument is processing\u2026"
            color: "#ffffff"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        ProgressBar {
            objectName: "fileTransferProgressBar"
            width: parent.width
            from: 0
            to: dialogs.progress.progressMax_
            value: dialogs.progress.progressCnt_
        }

        Button {
            objectName: "fileTransferProgressOk"
            anchors.right: parent.right
            visible: dialogs.finished
            text: "OK"
            highlighted: true
            onClicked: progressDialog.close()
        }
    }

    FileTransferMessageDialog {
        objectName: "fileTransferGeneralError"
        model: dialog_fileTransfer_generalError
        borderColor: "#d9534f"
    }

    FileTransferMessageDialog {
        objectName: "fileTransferMidiPortError"
        model: dialog_fileTransfer_midiPortError
        borderColor: "#d9534f"
        fixedText: "Set the \"MIDI Input device\" and the \"MIDI Output device\" to your instrument, and try again."
    }

    PopupFrame {
        id: sameFileDialog
        objectName: "fileTransferSameFileDialog"
        visible: dialog_fileTransfer_sameFileNotify.visible_

        function answer(overwrite) {
            dialog_fileTransfer_sameFileNotify.visible_ = false
            if (overwrite)
                dialogs.overwriteAccepted()
            else
                dialogs.overwriteDeclined()
        }

        box.Keys.onReturnPressed: sameFileDialog.answer(true)
        box.Keys.onEnterPressed: sameFileDialog.answer(true)
        box.Keys.onEscapePressed: sameFileDialog.answer(false)

        Text {
            width: parent.width
            text: "A file with the same name already exists.\nAre you sure you want to overwrite?"
            color: "#d8d8d8"
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                objectName: "fileTransferSameFileCancel"
                text: "Cancel"
                onClicked: sameFileDialog.answer(false)
            }
            Button {
                objectName: "fileTransferSameFileOk"
                text: "OK"
                highlighted: true
                onClicked: sameFileDialog.answer(true)
            }
        }
    }
}
