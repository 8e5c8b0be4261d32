import QtQuick
import QtQuick.Controls

// A transfer popup with one text and an OK button, shown while its model says so. The text is
// the model's message unless the popup has a fixed one.
PopupFrame {
    id: dialog

    property var model
    property string fixedText: ""

    visible: model.visible_

    function close() {
        model.visible_ = false
    }

    box.Keys.onReturnPressed: dialog.close()
    box.Keys.onEnterPressed: dialog.close()
    box.Keys.onEscapePressed: dialog.close()

    Text {
        objectName: dialog.objectName + "Text"
        width: parent.width
        text: dialog.fixedText !== "" ? dialog.fixedText : dialog.model.message_
        textFormat: Text.PlainText
        color: "#d8d8d8"
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Button {
        objectName: dialog.objectName + "Ok"
        anchors.right: parent.right
        text: "OK"
        highlighted: true
        onClicked: dialog.close()
    }
}
