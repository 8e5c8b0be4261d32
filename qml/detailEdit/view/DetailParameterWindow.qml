import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../parts"
import "../../parts" as SceneParts

// The parameters of one channel in one section, opened from a cell of the part table. Every
// choice goes to the model's working copy; only OK writes it to the song, and every other way
// of closing leaves the song as it was.
Popup {
    id: popup
    objectName: "detailParameterPopup"
    modal: true
    focus: true
    padding: 16
    width: 760
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    readonly property color captionColor: "#a8acb3"
    readonly property color textColor: "#e6e6e6"

    function sync() {
        if (detailParameterWindow.isOpen_)
            open()
        else
            close()
    }

    function accept() {
        detailParameterWindow.onTapOKButton()
        partAssignTableModel.update()
    }

    // The item at the index, "-" for none.
    function itemText(list, index) {
        return index >= 0 && index < list.length ? list[index] : "-"
    }

    Component.onCompleted: sync()
    // Return reaches the popup's keys even after a click elsewhere in the window.
    onOpened: contentItem.forceActiveFocus()
    onClosed: {
        if (detailParameterWindow.isOpen_)
            detailParameterWindow.isOpen_ = false
    }

    Connections {
        target: detailParameterWindow
        function onOpenCloseChanged() { popup.sync() }
    }

    component Caption: Text {
        textFormat: Text.PlainText
        color: popup.captionColor
        font.pixelSize: 12
    }
    component Heading: Text {
        textFormat: Text.PlainText
        color: "#ffffff"
        font.bold: true
        font.pixelSize: 14
    }
    component Value: Text {
        textFormat: Text.PlainText
        color: popup.textColor
        font.pixelSize: 13
        Layout.preferredHeight: 32
        verticalAlignment: Text.AlignVCenter
    }
    component Choice: SceneParts.DropDown {
        Layout.preferredWidth: 190
        implicitHeight: 32
        font.pixelSize: 13
    }
    component Frame: Rectangle {
        radius: 6
        color: "#33363b"
        border.color: "#4a4d52"
    }

    background: Rectangle {
        radius: 8
        color: "#2b2d31"
        border.color: "#4a4d52"
    }

    contentItem: Item {
        implicitHeight: content.implicitHeight
        focus: true
        Keys.onReturnPressed: detailParameterWindow.onTapOKButton()
        Keys.onEnterPressed: detailParameterWindow.onTapOKButton()

        ColumnLayout {
            id: content
            anchors.fill: parent
            spacing: 12

            RowLayout {
                spacing: 12

                Frame {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: sectionGrid.implicitHeight + 20
                    GridLayout {
                        id: sectionGrid
                        x: 10
                        y: 10
                        columns: 2
                        columnSpacing: 10
                        Heading { text: "Section Setting"; Layout.columnSpan: 2 }
                        Choice {
                            objectName: "sectionChoice"
                            Layout.columnSpan: 2
                            model: detailParameterModel.sectionNames
                            currentIndex: detailParameterModel.sectionNamesIndex
                            onActivated: (index) => detailParameterModel.sectionNamesUpdate(index)
                        }
                        Caption { text: "Key Signature" }
                        Choice {
                            objectName: "keySignatureChoice"
                            Layout.preferredWidth: 110
                            model: detailParameterModel.keySignatures
                            currentIndex: detailParameterModel.keySignaturesIndex
                            onActivated: (index) => detailParameterModel.keySignaturesUpdate(index)
                        }
                    }
                }

                Frame {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: channelGrid.implicitHeight + 20
                    GridLayout {
                        id: channelGrid
                        x: 10
                        y: 10
                        columns: 2
                        columnSpacing: 10
                        Heading { text: "Channel Setting"; Layout.columnSpan: 2 }
                        Choice {
                            id: channelChoice
                            objectName: "channelChoice"
                            Layout.columnSpan: 2
                            Layout.preferredWidth: 110
                            model: 16
                            displayText: currentIndex + 1
                            delegate: SceneParts.DropDownEntry {
                                box: channelChoice
                                text: index + 1
                            }
                            currentIndex: detailParameterModel.trackIndex
                            onActivated: (index) => detailParameterModel.channelUpdate(index)
                        }
                        Caption { text: "Attribute" }
                        Value {
                            objectName: "attributeText"
                            text: popup.itemText(detailParameterModel.attributes,
                                                 detailParameterModel.attributesIndex)
                        }
                        Caption { text: "Style Part" }
                        Value {
                            objectName: "stylePartText"
                            text: popup.itemText(detailParameterModel.styleParts,
                                                 detailParameterModel.stylePartsIndex)
                        }
                    }
                }
            }

            Frame {
                Layout.fillWidth: true
                Layout.preferredHeight: zoneGrid.implicitHeight + 20
                GridLayout {
                    id: zoneGrid
                    x: 10
                    y: 10
                    columns: 4
                    columnSpacing: 10
                    rowSpacing: 6

                    Heading { text: "Zone Setting" }
                    Heading { text: "Lo Zone" }
                    Heading { text: "Main Zone" }
                    Heading { text: "Hi Zone" }

                    Caption { text: "Split" }
                    Choice {
                        objectName: "splitChoice"
                        model: detailParameterModel.splits
                        currentIndex: detailParameterModel.splitsIndex
                        onActivated: (index) => detailParameterModel.splitsUpdate(index)
                    }
                    Item { Layout.preferredWidth: 190; Layout.preferredHeight: 1 }
                    Item { Layout.preferredHeight: 1 }

                    Caption { text: "Style Playing Parameter" }
                    Value {
                        objectName: "loZoneTableText"
                        text: popup.itemText(detailParameterModel.loZone_stylePlayingParameters,
                                             detailParameterModel.loZone_stylePlayingParametersIndex)
                    }
                    Choice {
                        objectName: "mainZoneTableChoice"
                        model: detailParameterModel.mainZone_stylePlayingParameters
                        currentIndex: detailParameterModel.mainZone_stylePlayingParametersIndex
                        onActivated: (index) =>
                            detailParameterModel.mainZone_stylePlayingParametersUpdate(index)
                    }
                    CheckBox {
                        objectName: "vastaVoiceBox"
                        text: "Vasta Voice"
                        palette.windowText: popup.textColor
                        checked: detailParameterModel.hiZone_vastaVoice === 1
                        onToggled: {
                            if (detailParameterModel.hiZone_vastaVoice !== -1)
                                detailParameterModel.hiZone_vastaVoicesUpdate(checked)
                        }
                    }

                    Caption { text: "Convert to Style Parameter" }
                    Choice {
                        objectName: "loZoneRuleChoice"
                        model: detailParameterModel.loZone_convertToStyleParameters
                        currentIndex: detailParameterModel.loZone_convertToStyleParametersIndex
                        onActivated: (index) =>
                            detailParameterModel.loZone_convertToStyleParametersUpdate(index)
                    }
                    Choice {
                        objectName: "mainZoneRuleChoice"
                        model: detailParameterModel.mainZone_convertToStyleParameters
                        currentIndex: detailParameterModel.mainZone_convertToStyleParametersIndex
                        onActivated: (index) =>
                            detailParameterModel.mainZone_convertToStyleParametersUpdate(index)
                    }
                    Item { Layout.preferredHeight: 1 }

                    Caption { text: "HiKey" }
                    Choice {
                        objectName: "loZoneHiKeyChoice"
                        model: detailParameterModel.loZone_hiKeys
                        currentIndex: detailParameterModel.loZone_hiKeysIndex
                        onActivated: (index) => detailParameterModel.loZone_hiKeysUpdate(index)
                    }
                    Choice {
                        objectName: "mainZoneHiKeyChoice"
                        model: detailParameterModel.mainZone_hiKeys
                        currentIndex: detailParameterModel.mainZone_hiKeysIndex
                        onActivated: (index) => detailParameterModel.mainZone_hiKeysUpdate(index)
                    }
                    Item { Layout.preferredHeight: 1 }

                    Caption { text: "HiLim" }
                    Choice {
                        objectName: "loZoneHiLimChoice"
                        model: detailParameterModel.loZone_hiLims
                        currentIndex: detailParameterModel.loZone_hiLimsIndex
                        onActivated: (index) => detailParameterModel.loZone_hiLimsUpdate(index)
                    }
                    Choice {
                        objectName: "mainZoneHiLimChoice"
                        model: detailParameterModel.mainZone_hiLims
                        currentIndex: detailParameterModel.mainZone_hiLimsIndex
                        onActivated: (index) => detailParameterModel.mainZone_hiLimsUpdate(index)
                    }
                    Item { Layout.preferredHeight: 1 }

                    Caption { text: "LoLim" }
                    Choice {
                        objectName: "loZoneLoLimChoice"
                        model: detailParameterModel.loZone_loLims
                        currentIndex: detailParameterModel.loZone_loLimsIndex
                        onActivated: (index) => detailParameterModel.loZone_loLimsUpdate(index)
                    }
                    Choice {
                        objectName: "mainZoneLoLimChoice"
                        model: detailParameterModel.mainZone_loLims
                        currentIndex: detailParameterModel.mainZone_loLimsIndex
                        onActivated: (index) => detailParameterModel.mainZone_loLimsUpdate(index)
                    }
                    Item { Layout.preferredHeight: 1 }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                Button {
                    objectName: "detailParameterCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                Button {
                    objectName: "detailParameterOk"
                    text: "OK"
                    highlighted: true
                    onClicked: popup.accept()
                }
            }
        }
    }

    DetailParameterDialog {}
}
