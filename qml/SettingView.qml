import QtQuick
import QtQuick.Controls
import "constants.js" as Constants
import "parts"

// The preferences panel. It edits copies taken when it opens; only OK writes them back and
// saves, so Cancel or a click beside the panel leaves the preferences as they were.
PanelBackground {
    id: view
    palette.windowText: "#e6e6e6"

    signal finished()

    firstField: sizeBox
    Keys.onEscapePressed: finished()

    property int styleFileMaxSize: appPreference.styleFileMaxSize
    property bool openChordPalleteAutomatically: appPreference.openChordPalleteAutomatically
    property int displayMarkerIndex: appPreference.displayMarkerIndex
    property bool useSectionPartMarker: appPreference.useSectionPartMarker
    property bool allowDataToBeSent: appPreference.allowDataToBeSent

    // The copies stop following the preferences once taken.
    Component.onCompleted: {
        styleFileMaxSize = styleFileMaxSize
        openChordPalleteAutomatically = openChordPalleteAutomatically
        displayMarkerIndex = displayMarkerIndex
        useSectionPartMarker = useSectionPartMarker
        allowDataToBeSent = allowDataToBeSent
    }

    function accept() {
        sizeBox.take()
        appPreference.styleFileMaxSize = styleFileMaxSize
        appPreference.openChordPalleteAutomatically = openChordPalleteAutomatically
        appPreference.displayMarkerIndex = displayMarkerIndex
        appPreference.useSectionPartMarker = useSectionPartMarker
        appPreference.allowDataToBeSent = allowDataToBeSent
        appPreference.save()
        finished()
    }

    Column {
        x: 24
        y: 20
        width: view.width - 48
        spacing: 14

        Text {
            text: "Setting"
            color: "#ffffff"
            font.family: Constants.kLabelFontFamily
            font.bold: true
            font.pixelSize: 20
        }

        Text {
            text: "Maximum Style file size"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
        Row {
            spacing: 8
            TypedNumberBox {
                id: sizeBox
                objectName: "styleFileMaxSizeBox"
                visible: appPreference.isMutableStyleFileMaxSize
                from: 32
                to: 1024
                value: view.styleFileMaxSize
                onValueModified: view.styleFileMaxSize = value
            }
            Text {
                objectName: "styleFileMaxSizeText"
                visible: !appPreference.isMutableStyleFileMaxSize
                text: view.styleFileMaxSize
                color: "#ffffff"
                font.pixelSize: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "KB"
                color: "#d0d0d0"
                font.pixelSize: 13
            }
        }

        CheckBox {
            objectName: "openChordPaletteBox"
            text: "Open the chord palette automatically"
            checked: view.openChordPalleteAutomatically
            onToggled: view.openChordPalleteAutomatically = checked
        }

        Text {
            text: "Marker display"
            color: "#d0d0d0"
            font.pixelSize: 13
        }
        DropDown {
            objectName: "markerBox"
            width: 200
            model: ["None", "Marker", "Beat", "Tempo", "Chord(PV)"]
            currentIndex: view.displayMarkerIndex
            onActivated: function(index) { view.displayMarkerIndex = index }
        }

        CheckBox {
            objectName: "sectionPartMarkerBox"
            text: "Use the section and part markers of a song"
            checked: view.useSectionPartMarker
            onToggled: view.useSectionPartMarker = checked
        }

        CheckBox {
            objectName: "allowDataBox"
            text: "Allow usage data to be sent"
            checked: view.allowDataToBeSent
            onToggled: view.allowDataToBeSent = checked
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 10
        Button {
            objectName: "settingCancel"
            text: "Cancel"
            onClicked: view.finished()
        }
        Button {
            objectName: "settingOk"
            text: "OK"
            highlighted: true
            onClicked: view.accept()
        }
    }
}
