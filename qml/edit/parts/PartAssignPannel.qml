import QtQuick
import "../EditLayout.js" as Layout
import "../../constants.js" as Constants

// The part panel beside a section's label: a press starts the edit, the release assigns the
// part to the channel the panel was opened for. Two-variation Fills and Breaks take only the
// rhythm parts.
Rectangle {
    id: pannel
    readonly property int sectionNo: partPanelViewModel.sectionID
    readonly property bool rhythmOnly: screenArrangement.variMode === 0
                                       && ((sectionNo >= 4 && sectionNo <= 7)
                                           || (sectionNo >= 16 && sectionNo <= 19))

    x: partPanelViewModel.x
    y: partPanelViewModel.y
    width: 134
    height: 77
    visible: partPanelViewModel.visible
    radius: 4
    color: "#24272c"
    border.color: Layout.sectionColour(Constants, sectionNo)

    Text {
        x: 6
        y: 2
        color: "#ffffff"
        font.family: Constants.kLabelFontFamily
        font.pixelSize: 10
        font.bold: true
        text: Layout.sectionTitle(Constants, pannel.sectionNo, screenArrangement.variMode)
    }
    Grid {
        x: 4
        y: 16
        columns: 3
        spacing: 2
        Repeater {
            model: [8, 9, 10, 11, 12, 13, 14, 15]
            delegate: Rectangle {
                readonly property bool offered: !pannel.rhythmOnly || modelData <= 9
                objectName: "partPannelButton" + modelData
                width: 40
                height: 18
                radius: 2
                color: Layout.sectionColour(Constants, pannel.sectionNo)
                opacity: offered ? (button.pressed ? 1.0 : 0.8) : 0.25
                Text {
                    anchors.centerIn: parent
                    color: "#121315"
                    font.family: Constants.kLabelFontFamily
                    font.pixelSize: 10
                    text: Constants.partName(modelData)
                }
                MouseArea {
                    id: button
                    anchors.fill: parent
                    enabled: parent.offered
                    onPressed: sectionEditor.beginEdit(3, 0)
                    onReleased: partPanelViewModel.decidePart(modelData)
                }
            }
        }
    }
}
