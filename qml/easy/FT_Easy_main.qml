import QtQuick
import QtQuick.Layouts
import "view"

// The Easy screen, one page at a time by the screen arrangement's easyPageNo: 0 empty,
// 1 import, 2 conversion running, 3 style play.
StackLayout {
    id: easyMain
    currentIndex: screenArrangement.easyPageNo

    signal filesAccepted(var urls)
    signal filesRefused(var urls)
    signal sectionChosen(int sectionNo)
    signal exportClicked()
    signal chordPaletteClicked()

    Item {
        objectName: "easyPage0"
    }

    EasyImportView {
        objectName: "easyPage1"
        onFilesAccepted: function(urls) { easyMain.filesAccepted(urls) }
        onFilesRefused: function(urls) { easyMain.filesRefused(urls) }
    }

    FT_Easy_2 {
        objectName: "easyPage2"
    }

    FT_Easy_3 {
        objectName: "easyPage3"
        onSectionChosen: function(sectionNo) { easyMain.sectionChosen(sectionNo) }
        onExportClicked: easyMain.exportClicked()
        onChordPaletteClicked: easyMain.chordPaletteClicked()
        onFilesAccepted: function(urls) { easyMain.filesAccepted(urls) }
        onFilesRefused: function(urls) { easyMain.filesRefused(urls) }
    }
}
