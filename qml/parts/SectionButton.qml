import QtQuick
import "../constants.js" as Constants

// One section of the style: in its family's colour when the style has it, grey otherwise.
// The section playing blinks at the tempo; the one reserved next follows the beat's fade.
Rectangle {
    id: button

    property int sectionNo: Constants.kInvalid
    property int variMode: 1
    readonly property int sectionType: Constants.sectionType(sectionNo)
    readonly property bool valid: sectionNo >= 0
                                  && sectionNo < sectionViewModel.sectionValidity.length
                                  && sectionViewModel.sectionValidity[sectionNo]
    readonly property bool playing: sectionPlayInfo.isPlaying
                                    && sectionPlayInfo.playSectionNo === sectionNo
    readonly property bool reserved: sectionPlayInfo.isPlaying && !playing
                                     && sectionPlayInfo.nextSectionNo === sectionNo
    readonly property color familyColour: sectionType >= 0 ? Constants.sectionColors[sectionType]
                                                           : Constants.kInvalidSectionColour
    // The playing section's blink, read only while it plays: an animation stopped part-way
    // leaves no stopped button dim.
    property real blink: 1.0

    signal chosen(int sectionNo)

    width: 100
    height: 60
    radius: 6
    color: valid ? familyColour : Constants.kInvalidSectionColour
    opacity: reserved ? 0.4 + 0.6 * sectionPlayInfo.styleOpacity : playing ? blink : 1.0
    border.width: playing ? 3 : 0
    border.color: "#ffffff"

    // The label keeps to the lower edge so the button's middle shows its colour alone.
    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        text: Constants.getTitleFromVariMode(button.sectionType, button.sectionNo, button.variMode)
        textFormat: Text.PlainText
        color: button.valid ? "#101114" : "#6b6f76"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 13
    }

    SequentialAnimation on blink {
        running: button.playing
        loops: Animation.Infinite
        NumberAnimation {
            from: 1.0
            to: 0.55
            duration: 30000 / Math.max(1, sectionPlayInfo.tempo)
        }
        NumberAnimation {
            to: 1.0
            duration: 30000 / Math.max(1, sectionPlayInfo.tempo)
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.valid
        onClicked: button.chosen(button.sectionNo)
    }
}
