import QtQuick
import QtQuick.Controls
import QtQuick.Window
import "constants.js" as Constants
import "parts"

// The chord palette, a window of its own beside the main one: the current chord's name, the
// keys that set its root, the chord types, and the pedal row of the on-bass note. Its place
// and width live in the screen arrangement; its content is drawn at 436 x 516 and scaled.
Window {
    id: chordPalette
    objectName: "chord_palette"

    readonly property int baseWidth: 436
    readonly property int baseHeight: 516
    readonly property real contentScale: width / baseWidth

    signal openMidiSettingsClicked()
    signal onBassClicked()
    // The song place keys, for the scene's root.
    signal transportRequested(string message)

    title: "Chord Palette"
    color: "#1e2024"
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: chordPaletteWindow.isOpen
    x: screenArrangement.chordPaletteWindowX
    y: screenArrangement.chordPaletteWindowY
    width: screenArrangement.chordPaletteWindowWidth
    // The height the placement counts with: a pixel more would put the frame off the display.
    height: screenArrangement.chordPaletteWindowHeight(width)
    minimumWidth: 327
    minimumHeight: screenArrangement.chordPaletteWindowHeight(minimumWidth)
    maximumWidth: screenArrangement.chordPaletteWindowMaxWidth
    maximumHeight: screenArrangement.chordPaletteWindowHeight(maximumWidth)

    // Every place the window takes, and each show and hide, go to the model, which tells the
    // user's places from its own. The open state is followed: the window's own visibleChanged
    // was seen to reach QML at its first show only.
    function reportGeometry() {
        screenArrangement.reportChordPaletteGeometry(chordPaletteWindow.isOpen, x, y, width)
    }

    onXChanged: reportGeometry()
    onYChanged: reportGeometry()
    onWidthChanged: reportGeometry()
    Connections {
        target: chordPaletteWindow
        function onChordPalleteOpenedChanged() { chordPalette.reportGeometry() }
    }
    onScreenChanged: {
        screenArrangement.setChordPaletteCurrentDisplay(screen.virtualX, screen.virtualY)
        screenArrangement.screenChanged(1)
    }
    onClosing: {
        screenArrangement.saveChordPaletteGeometry()
        chordPaletteWindow.isOpen = false
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: chordPalette.close()
    }
    // The palette opens in front with the keyboard when a section plays: the scene's keys
    // must go on working from here, or Shift+Space could not stop it.
    ShortCutArea {
        onTransportRequested: function(message) { chordPalette.transportRequested(message) }
    }

    Item {
        id: content
        objectName: "chordPaletteContent"
        width: chordPalette.baseWidth
        height: chordPalette.baseHeight
        enabled: screenArrangement.uiStatus === 0
        transform: Scale {
            xScale: chordPalette.contentScale
            yScale: chordPalette.contentScale
        }

        Rectangle {
            objectName: "chordPaletteChordText"
            x: 22
            y: 12
            width: 280
            height: 36
            radius: 6
            color: "#101114"
            border.color: "#3a3d42"
            Text {
                anchors.centerIn: parent
                text: chordPaletteChordText
                textFormat: Text.PlainText
                color: "#ffffff"
                font.family: Constants.kLabelFontFamily
                font.bold: true
                font.pixelSize: 20
            }
        }

        Button {
            objectName: "chordPaletteOnBassButton"
            x: 314
            y: 12
            width: 100
            height: 36
            text: "On Bass"
            palette.button: onBassEnabled ? "#f07c22" : "#3a3d42"
            palette.buttonText: onBassEnabled ? "#101114" : "#c8cacf"
            onClicked: chordPalette.onBassClicked()
        }

        ChordPaletteKeyRow {
            objectName: "chordKeys"
            x: 22
            y: 60
            height: 120
            whiteModel: chordWhiteKeyModel
            blackModel: chordBlackKeyModel
        }

        Grid {
            objectName: "chordTypes"
            x: 22
            y: 190
            columns: 5
            spacing: 2
            Repeater {
                model: chordTypeModel
                delegate: Rectangle {
                    required property int index
                    required property var model
                    objectName: "chordType" + index
                    width: 77
                    height: 26
                    radius: 4
                    color: model.enable ? "#f07c22" : "#2c2f34"
                    Text {
                        anchors.centerIn: parent
                        text: parent.model.type
                        textFormat: Text.PlainText
                        color: parent.model.enable ? "#101114" : "#e6e7ea"
                        font.family: Constants.kLabelFontFamily
                        font.bold: true
                        font.pixelSize: 12
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: chordTypeModel.onClick(parent.model.type)
                    }
                }
            }
        }

        // The pedal row: smaller, without names, and only while on-bass is switched on.
        ChordPaletteKeyRow {
            objectName: "bassKeys"
            x: 22
            y: 396
            height: 50
            blackHeightRatio: 0.6
            labelled: false
            clickable: onBassEnabled
            opacity: onBassEnabled ? 1.0 : 0.35
            whiteModel: bassWhiteKeyModel
            blackModel: bassBlackKeyModel
        }

        Text {
            x: 22
            y: 456
            width: 392
            text: "You can also use your instrument to specify chords."
            wrapMode: Text.WordWrap
            color: "#c8cacf"
            font.pixelSize: 12
        }

        Row {
            objectName: "chordPaletteMidiHint"
            x: 22
            y: 478
            spacing: 6
            visible: !isMidiInConnected
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "To do so, set \"MIDI Input device\" in "
                color: "#c8cacf"
                font.pixelSize: 12
            }
            Button {
                objectName: "chordPaletteMidiSettingsButton"
                height: 28
                text: "Open MIDI Settings"
                onClicked: chordPalette.openMidiSettingsClicked()
            }
        }
    }
}
