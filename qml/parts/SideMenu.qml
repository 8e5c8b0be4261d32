import QtQuick
import "../constants.js" as Constants

// The menu at the left: the two screens, the connected instrument, and the MIDI and settings
// panels. The mode picture shows whether styles get two or four variations.
Rectangle {
    id: sideMenu
    color: "#16171a"

    signal menuClicked(int id)
    signal toggleQml()
    signal tryAlertDialog()
    signal tryConnectionDialog()

    Column {
        x: 8
        y: 12
        width: sideMenu.width - 16
        spacing: 8

        Image {
            objectName: "modePicture"
            width: parent.width
            height: width * 0.5
            fillMode: Image.PreserveAspectFit
            source: screenArrangement.variMode === 0 ? "qrc:/img/image_sMode_TRA.png"
                                                    : "qrc:/img/image_sMode.png"
        }

        SideMenuEntry {
            objectName: "menuEasy"
            width: parent.width
            text: "Easy"
            selected: screenArrangement.ftMode === Constants.kFtModeEasy
            onClicked: {
                if (screenArrangement.ftMode !== Constants.kFtModeEasy) {
                    screenArrangement.easyPageNo = 3
                    screenArrangement.setFtMode(Constants.kFtModeEasy)
                }
            }
        }

        // Leaving Easy is refused while a song is being taken in (pages 1 and 2).
        SideMenuEntry {
            objectName: "menuEdit"
            width: parent.width
            text: "Edit"
            selected: screenArrangement.ftMode === Constants.kFtModeEdit
            enabled: screenArrangement.ftMode !== Constants.kFtModeEasy
                     || (screenArrangement.easyPageNo !== 1 && screenArrangement.easyPageNo !== 2)
            onClicked: {
                if (screenArrangement.ftMode === Constants.kFtModeEasy) {
                    screenArrangement.easyPageNo = 0
                    screenArrangement.closeStyModalView()
                    screenArrangement.setFtMode(Constants.kFtModeEdit)
                }
            }
        }

        SideMenuEntry {
            objectName: "menuModelName"
            width: parent.width
            visible: screenArrangement.modelName !== ""
            text: screenArrangement.modelName
        }

        SideMenuEntry {
            objectName: "menuMidi"
            width: parent.width
            text: "MIDI"
            onClicked: sideMenu.menuClicked(1)
        }

        SideMenuEntry {
            objectName: "menuSetting"
            width: parent.width
            text: "Setting"
            onClicked: sideMenu.menuClicked(2)
        }

        // Developer aids: step through the Easy pages, uncover the widget interface and show
        // the two global popups.
        SideMenuEntry {
            width: parent.width
            visible: developMode
            text: "Page " + screenArrangement.easyPageNo
            onClicked: screenArrangement.easyPageNo = (screenArrangement.easyPageNo + 1) % 4
        }
        SideMenuEntry {
            width: parent.width
            visible: developMode
            text: "QML On/Off "
            onClicked: sideMenu.toggleQml()
        }
        SideMenuEntry {
            width: parent.width
            visible: developMode
            text: "Dialog"
            onClicked: sideMenu.tryAlertDialog()
        }
        SideMenuEntry {
            width: parent.width
            visible: developMode
            text: "Connection"
            onClicked: sideMenu.tryConnectionDialog()
        }
    }
}
