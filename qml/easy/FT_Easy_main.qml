import QtQuick
import QtQuick.Layouts

// The Easy screen, one page at a time by the screen arrangement's easyPageNo: 0 empty,
// 1 import, 2 conversion running, 3 style play. Pages 2 and 3 come with the conversion views.
StackLayout {
    id: easyMain
    currentIndex: screenArrangement.easyPageNo

    signal filesAccepted(var urls)
    signal filesRefused(var urls)

    Item {
        objectName: "easyPage0"
    }

    EasyImportView {
        objectName: "easyPage1"
        onFilesAccepted: function(urls) { easyMain.filesAccepted(urls) }
        onFilesRefused: function(urls) { easyMain.filesRefused(urls) }
    }

    Item {
        objectName: "easyPage2"
    }

    Item {
        objectName: "easyPage3"
    }
}
