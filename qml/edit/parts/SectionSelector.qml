import QtQuick
import QtQuick.Controls
import "../../parts" as Common
import "../../constants.js" as Constants

// The fifteen section columns of the beat editor in their colours; a click or Space picks one.
// Sections the style does not have are grey.
Row {
    id: selector
    property int picked: -1
    // In the order of the section player model's names and colours, which the columns index.
    readonly property var sectionNumbers: Constants.sectionsInOrder(1)
    property var validity: []
    signal sectionPicked(int section)
    spacing: 2

    Repeater {
        model: 15
        // Buttons, so that Tab reaches each and Space picks it.
        delegate: AbstractButton {
            readonly property int section: selector.sectionNumbers[index]
            readonly property bool exists: selector.validity.length > section
                                           && selector.validity[section]
            objectName: "beatSectionColumn" + section
            width: 30
            height: 24
            onClicked: selector.sectionPicked(section)
            background: Rectangle {
                radius: 2
                border.width: selector.picked === parent.section ? 2 : 0
                border.color: "#ffffff"
                gradient: Gradient {
                    GradientStop {
                        position: 0.0
                        color: exists ? sectionPlayerModel.getSectionColorStart(index) : "#2b2b2b"
                    }
                    GradientStop {
                        position: 1.0
                        color: exists ? sectionPlayerModel.getSectionColorEnd(index) : "#111315"
                    }
                }
            }
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#ffffff"
                font.pixelSize: 10
                font.bold: true
                text: sectionPlayerModel.sectionNames_[index]
            }
            Common.FocusRing {}
        }
    }
}
