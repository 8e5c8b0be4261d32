import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants

// The common message and question popup: one button per caption, the default one marked.
// Closing reports the chosen caption; the root turns it into dialogResult and dialogState.
PopupFrame {
    id: dialog
    borderColor: alertLevel === 3 ? "#d9534f" : "#4a4d52"

    property int alertLevel: 0
    property string title: ""
    property string message: ""
    property int defaultIndex: 0
    property var captions: []

    signal closedWith(string caption)

    function show(level, titleText, messageText, defaultButtonId, buttonList) {
        alertLevel = level
        title = titleText
        message = messageText
        captions = buttonList
        defaultIndex = Math.max(0, Math.min(Number(defaultButtonId), buttonList.length - 1))
        visible = true
    }

    function choose(index) {
        if (!visible || index < 0 || index >= captions.length)
            return
        visible = false
        closedWith(captions[index])
    }

    // Escape: the only button, the other of two, or the first "cancel"/"no" of more.
    function escapeIndex() {
        if (captions.length === 1)
            return 0
        if (captions.length === 2)
            return defaultIndex === 0 ? 1 : 0
        for (var i = 0; i < captions.length; ++i) {
            var text = String(captions[i]).toLowerCase()
            if (text === "cancel" || text === "no")
                return i
        }
        return -1
    }

    box.Keys.onReturnPressed: dialog.choose(dialog.defaultIndex)
    box.Keys.onEnterPressed: dialog.choose(dialog.defaultIndex)
    box.Keys.onEscapePressed: dialog.choose(dialog.escapeIndex())

    Text {
        width: parent.width
        text: dialog.title
        textFormat: Text.PlainText
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }
    Text {
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        color: "#d8d8d8"
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        Repeater {
            model: dialog.captions
            delegate: Button {
                required property int index
                required property var modelData
                text: modelData
                highlighted: index === dialog.defaultIndex
                onClicked: dialog.choose(index)
            }
        }
    }
}
