import QtQuick
import QtQuick.Controls
import "constants.js" as Constants
import "parts"

// The export panel: save the style to the computer, or send it under a typed name to the
// connected instrument. Its keys rest while an export is running (UI status 1).
PanelBackground {
    id: view
    palette.windowText: "#e6e6e6"

    signal saveToComputer()
    signal sendToInstrument(string fileName)
    signal finished()

    firstField: nameField
    readonly property bool exporting: screenArrangement.uiStatus === 1

    function send() {
        if (nameField.text.length > 0)
            sendToInstrument(nameField.text + ".sty")
    }

    Keys.onReturnPressed: if (!view.exporting) view.send()
    Keys.onEnterPressed: if (!view.exporting) view.send()
    Keys.onEscapePressed: if (!view.exporting) view.finished()

    Column {
        x: 24
        y: 20
        width: view.width - 48
        spacing: 14

        Text {
            text: "Export"
            color: "#ffffff"
            font.family: Constants.kLabelFontFamily
            font.bold: true
            font.pixelSize: 20
        }

        Button {
            objectName: "saveToComputerButton"
            width: parent.width
            text: "Save to Computer"
            onClicked: view.saveToComputer()
        }

        Rectangle {
            width: parent.width
            height: 1
            color: "#3b3e44"
        }

        TextField {
            id: nameField
            objectName: "styleNameField"
            width: parent.width
            placeholderText: "Style name"
            maximumLength: 64
            Keys.onReturnPressed: if (!view.exporting) view.send()
            Keys.onEnterPressed: if (!view.exporting) view.send()
        }

        Button {
            objectName: "sendToInstrumentButton"
            width: parent.width
            text: "Send to Instrument"
            enabled: nameField.text.length > 0
            onClicked: view.send()
        }

        Text {
            objectName: "sizeLimitLine"
            width: parent.width
            visible: screenArrangement.variMode === 0
            wrapMode: Text.Wrap
            text: "The maximum size of an exported Style file is "
                  + appPreference.styleFileMaxSize + "KB"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
    }
}
