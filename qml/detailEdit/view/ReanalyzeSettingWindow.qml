import QtQuick
import QtQuick.Controls
import "../DetailLayout.js" as Layout
import "../parts"
import "../../parts" as Common

// The re-analysis popup over the scene: which channels carry the melody and which may carry
// style parts, beside the parts the channels carry now. Ticks go to the models at once; the
// core sees them only when the user confirms the re-analysis.
Item {
    id: popup
    visible: false

    property bool melodyPage: true

    function open() {
        partAssignTableModel.update()
        reanalyzeSettingWindow.update()
        melodyPage = true
        if (!visible) {
            visible = true
            screenArrangement.setUiStatus(2)
        }
    }

    function close() {
        if (!visible)
            return
        visible = false
        screenArrangement.setUiStatus(0)
    }

    // The user's answer to the question decides; "NO" leaves the popup as it is.
    function confirm() {
        if (!reanalyzeSettingWindow.isReanalyzeOK())
            return
        close()
        reanalyzeSettingWindow.onTapReanalyeButton()
    }

    function setFlag(model, channel, on) {
        var flags = model.validities_.slice()
        flags[channel] = on
        model.validities_ = flags
    }

    // A melody channel is not offered for the parts.
    function setMelody(channel, on) {
        setFlag(reanalyzeSettingWindow_melodyPartModel, channel, on)
        if (on)
            setFlag(reanalyzeSettingWindow_assignPartModel, channel, false)
    }

    Common.EditorFocus {
        firstField: box
        takesAtOnce: true
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Rectangle {
        anchors.fill: parent
        color: "#a0000000"
    }

    FocusScope {
        id: box
        objectName: "reanalyzeBox"
        width: 900
        height: 670
        anchors.centerIn: parent

        Keys.onReturnPressed: popup.confirm()
        Keys.onEnterPressed: popup.confirm()
        Keys.onEscapePressed: popup.close()

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "#2b2d31"
            border.color: "#4a4d52"
        }

        readonly property int tableX: 260
        readonly property int tableY: 92

        Text {
            x: 20
            y: 16
            text: "Reanalyze Setting"
            color: "#f0f0f0"
            font.pixelSize: 18
            font.bold: true
        }

        Row {
            x: 20
            y: 50
            Repeater {
                model: ["Melody", "Assign"]
                Button {
                    objectName: index === 0 ? "reanalyzeMelodyPage" : "reanalyzeAssignPage"
                    width: 100
                    height: 30
                    text: modelData
                    checkable: true
                    checked: popup.melodyPage === (index === 0)
                    onClicked: popup.melodyPage = index === 0
                }
            }
        }

        SectionLabels {
            x: box.tableX
            y: box.tableY - Layout.kLabelHeight - 4
            clickable: false
            namePrefix: "reanalyzeSectionHead"
        }

        Column {
            x: 20
            y: box.tableY
            Repeater {
                model: Layout.kChannelCount
                Row {
                    readonly property bool melody: reanalyzeSettingWindow_melodyPartModel.validities_[index] === true
                    readonly property bool assign: reanalyzeSettingWindow_assignPartModel.validities_[index] === true
                    height: Layout.kRowHeight
                    spacing: 8
                    Rectangle {
                        width: 52
                        height: Layout.kRowHeight - 6
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 3
                        color: parent.assign ? Layout.kAssignColour : "#26282c"
                        Text {
                            anchors.centerIn: parent
                            text: "Ch." + (index + 1)
                            color: parent.parent.assign ? "#ffffff" : "#8a8d92"
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                    CheckBox {
                        objectName: "reanalyzeMelody" + index
                        visible: popup.melodyPage
                        height: Layout.kRowHeight
                        checked: parent.melody
                        onToggled: popup.setMelody(index, checked)
                    }
                    CheckBox {
                        objectName: "reanalyzeAssign" + index
                        visible: !popup.melodyPage
                        height: Layout.kRowHeight
                        checked: parent.assign
                        onToggled: popup.setFlag(reanalyzeSettingWindow_assignPartModel, index, checked)
                    }
                    Text {
                        width: 90
                        anchors.verticalCenter: parent.verticalCenter
                        visible: parent.melody
                        text: "MelodyPart"
                        color: Layout.kMelodyColour
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
        }

        PartAssignTable {
            x: box.tableX
            y: box.tableY
            clickable: false
            showChoices: false
        }

        // On the assign page the rows that may carry parts are framed.
        Repeater {
            model: popup.melodyPage ? 0 : Layout.kChannelCount
            Rectangle {
                visible: reanalyzeSettingWindow_assignPartModel.validities_[index] === true
                x: 16
                y: box.tableY + index * Layout.kRowHeight
                width: box.tableX + Layout.kColumnCount * Layout.kCellWidth - 12
                height: Layout.kRowHeight
                color: "transparent"
                border.color: Layout.kAssignColour
                border.width: 2
                radius: 3
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 12
            Button {
                objectName: "reanalyzeCancel"
                width: 110
                height: 34
                text: "Cancel"
                onClicked: popup.close()
            }
            Button {
                objectName: "reanalyzeConfirm"
                width: 110
                height: 34
                text: "Reanalyze"
                onClicked: popup.confirm()
            }
        }
    }
}
