import QtQuick

// The style's tempo (that of Main A).
Text {
    color: "#dfe3ea"
    font.pixelSize: 14
    font.bold: true
    text: "\u2669 = " + sectionPlayInfo.tempo
}
