import QtQuick
import QtQuick.Controls
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants
import "../../parts"

// Picks the section number for the dragged range, or the one to swap with the clicked
// section. OK hands the choice to the section editor.
Rectangle {
    id: pannel
    property bool forAssign: true
    property int clickedSection: -1
    property int picked: -1
    readonly property var offered: Constants.sectionsInOrder(screenArrangement.variMode)

    width: 5 * 108 + 40
    height: 260
    radius: 6
    color: "#24272c"
    border.color: "#5a5f68"
    onVisibleChanged: if (visible) picked = -1
    Keys.onEscapePressed: screenArrangement.closeSectionPannel()

    EditorFocus {
    }
    MouseArea {
        anchors.fill: parent
    }
    Grid {
        x: 20
        y: 20
        columns: 5
        spacing: 8
        Repeater {
            model: pannel.offered
            // Buttons, so that Tab reaches each and Space picks it.
            delegate: AbstractButton {
                objectName: "sectionPannelButton" + modelData
                readonly property bool isPicked: pannel.picked === modelData
                width: 100
                height: 36
                onClicked: pannel.picked = modelData
                background: Rectangle {
                    radius: 4
                    color: Layout.sectionColour(Constants, modelData)
                    opacity: parent.isPicked ? 1.0 : 0.55
                    border.width: parent.isPicked ? 2 : 0
                    border.color: "#ffffff"
                }
                contentItem: Text {
                    opacity: parent.isPicked ? 1.0 : 0.55
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "#ffffff"
                    font.family: Constants.kLabelFontFamily
                    font.pixelSize: 13
                    font.bold: true
                    text: Layout.sectionTitle(Constants, modelData, screenArrangement.variMode)
                }
                FocusRing {}
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        Button {
            objectName: "sectionPannelCancel"
            text: "Cancel"
            onClicked: screenArrangement.closeSectionPannel()
        }
        Button {
            objectName: "sectionPannelOk"
            text: "OK"
            enabled: pannel.picked >= 0
            onClicked: {
                var picked = pannel.picked
                screenArrangement.closeSectionPannel()
                sectionEditor.beginEdit(2, 0)
                areaSelectorViewModel.closeSectionEditoLabel()
                if (pannel.forAssign)
                    sectionEditor.assignSection(picked, sectionViewModel.selectedSectionId,
                                                areaSelectorViewModel.begTime,
                                                areaSelectorViewModel.endTime)
                else
                    sectionEditor.swapSection(picked, pannel.clickedSection)
            }
        }
    }
}
