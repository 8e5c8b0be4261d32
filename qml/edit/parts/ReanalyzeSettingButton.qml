import QtQuick
import QtQuick.Controls

// Opens the re-analysis popup, which the scene holds above every screen.
Button {
    objectName: "reanalyzeSettingButton"
    width: 144
    height: 32
    text: "Reanalyze Setting"
    font.pixelSize: 12
}
