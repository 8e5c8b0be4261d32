import QtQuick

// The selected section's time signature and key; a click on either opens its editor.
Row {
    id: beatKey
    signal beatEditRequested()
    signal keyEditRequested()
    spacing: 6

    Rectangle {
        width: 56
        height: 28
        radius: 4
        color: "#24272c"
        border.color: "#5a5f68"
        Text {
            objectName: "sectionBeatText"
            anchors.centerIn: parent
            color: "#dfe3ea"
            font.pixelSize: 13
            text: sectionViewModel.timeSigNumerator + "/" + sectionViewModel.timeSigDenominator
        }
        MouseArea {
            anchors.fill: parent
            onClicked: beatKey.beatEditRequested()
        }
    }
    Section_Key_View {
        onEditRequested: beatKey.keyEditRequested()
    }
}
