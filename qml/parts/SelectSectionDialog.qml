import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants

// The choice of the six sections a four-Main style keeps in the two-Main format. It shows
// while the host's "selectSectionDialog" waits and writes the chosen rows back to it; the
// host answers OK or Cancel from the buttons, Return and Escape.
PopupFrame {
    id: dialog

    // Null, or missing in a host without the choice, while no choice waits.
    readonly property var chooser: typeof selectSectionDialog === "undefined"
                                   ? null : selectSectionDialog

    visible: chooser !== null && chooser.dialogVisible
    box.width: 360

    box.Keys.onReturnPressed: if (dialog.chooser) dialog.chooser.onTapOK()
    box.Keys.onEnterPressed: if (dialog.chooser) dialog.chooser.onTapOK()
    box.Keys.onEscapePressed: if (dialog.chooser) dialog.chooser.onTapCancel()

    component RowLabel: Text {
        width: 80
        height: 32
        verticalAlignment: Text.AlignVCenter
        color: "#d8d8d8"
        font.pixelSize: 13
    }

    // One list of the chooser: rowName is its row property, fillNo the setFill number or -1.
    component SectionChoice: DropDown {
        property string listName
        property string rowName
        property int fillNo: -1

        function boundRow() {
            return dialog.chooser ? dialog.chooser[rowName] : -1
        }

        width: 200
        height: 32
        model: dialog.chooser ? dialog.chooser[listName] : []
        currentIndex: boundRow()
        onActivated: function(index) {
            dialog.chooser[rowName] = index
            if (fillNo >= 0)
                dialog.chooser.setFill(fillNo)
            currentIndex = Qt.binding(boundRow)
        }
    }

    component FillText: Text {
        width: 200
        height: 32
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: "#ffffff"
        font.pixelSize: 13
        leftPadding: 8
    }

    Text {
        width: parent.width
        text: "Select Sections for 2 Main Data Format"
        textFormat: Text.PlainText
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.bold: true
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }

    Grid {
        columns: 2
        rowSpacing: 6
        columnSpacing: 8

        RowLabel { text: "Intro" }
        SectionChoice {
            objectName: "introChoice"
            listName: "introList"
            rowName: "secNoIntro"
        }
        RowLabel { text: "Main A" }
        SectionChoice {
            objectName: "mainAChoice"
            listName: "mainAList"
            rowName: "secNoMainA"
            fillNo: Constants.kFillA
        }
        RowLabel { text: "Main B" }
        SectionChoice {
            objectName: "mainBChoice"
            listName: "mainBList"
            rowName: "secNoMainB"
            fillNo: Constants.kFillB
        }
        RowLabel { text: "Fill A" }
        FillText {
            objectName: "fillAText"
            text: dialog.chooser ? dialog.chooser.fillA : ""
        }
        RowLabel { text: "Fill B" }
        FillText {
            objectName: "fillBText"
            text: dialog.chooser ? dialog.chooser.fillB : ""
        }
        RowLabel { text: "Ending" }
        SectionChoice {
            objectName: "endingChoice"
            listName: "endingList"
            rowName: "secNoEnding"
        }
    }

    Row {
        anchors.right: parent.right
        spacing: 8
        Button {
            objectName: "selectSectionCancel"
            text: "Cancel"
            onClicked: dialog.chooser.onTapCancel()
        }
        Button {
            objectName: "selectSectionOK"
            text: "OK"
            highlighted: true
            onClicked: dialog.chooser.onTapOK()
        }
    }
}
