import QtQuick

// The fifteen section columns of the beat editor in their colours; a click picks one.
// Sections the style does not have are grey.
Row {
    id: selector
    property int picked: -1
    readonly property var sectionNumbers: [8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 17, 12, 13, 14]
    property var validity: []
    signal sectionPicked(int section)
    spacing: 2

    Repeater {
        model: 15
        delegate: Rectangle {
            readonly property int section: selector.sectionNumbers[index]
            readonly property bool exists: selector.validity.length > section
                                           && selector.validity[section]
            objectName: "beatSectionColumn" + section
            width: 30
            height: 24
            radius: 2
            border.width: selector.picked === section ? 2 : 0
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
            Text {
                anchors.centerIn: parent
                color: "#ffffff"
                font.pixelSize: 10
                font.bold: true
                text: sectionPlayerModel.sectionNames_[index]
            }
            MouseArea {
                anchors.fill: parent
                onClicked: selector.sectionPicked(parent.section)
            }
        }
    }
}
