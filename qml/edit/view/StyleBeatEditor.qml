import QtQuick
import QtQuick.Controls
import "../parts"
import "../../parts" as Common

// Time signatures of the style: one for all sections, or one per section (and the common one
// of the initial set-up). OK records all of them as one step.
Rectangle {
    id: editor
    signal closeRequested()
    property int picked: 20
    readonly property var titles: ({
        8: "Intro I", 9: "Intro II", 10: "Intro III", 0: "Main A", 1: "Main B", 2: "Main C",
        3: "Main D", 4: "Fill A", 5: "Fill B", 6: "Fill C", 7: "Fill D", 17: "Break",
        12: "Ending I", 13: "Ending II", 14: "Ending III", 20: "Common"
    })
    readonly property int entry: styleBeatEditorViewModel.isAllSection ? 20 : picked
    readonly property int numerator: styleBeatEditorViewModel.timeSigNumerList.length > entry
                                     ? styleBeatEditorViewModel.timeSigNumerList[entry] : 0
    readonly property int denominator: styleBeatEditorViewModel.timeSigDenomList.length > entry
                                       ? styleBeatEditorViewModel.timeSigDenomList[entry] : 0
    readonly property var denominators: [2, 4, 8, 16]

    width: 640
    height: 200
    radius: 6
    color: "#24272c"
    border.color: "#5a5f68"
    Keys.onEscapePressed: closeRequested()

    Common.EditorFocus {
        firstField: numeratorBox
    }

    // A meter given to a section the style lacks makes it valid, with the common meter's
    // other value.
    function setMeter(numer, denom) {
        var numerators = styleBeatEditorViewModel.timeSigNumerList
        var denoms = styleBeatEditorViewModel.timeSigDenomList
        var validity = styleBeatEditorViewModel.sectionValidity
        if (!validity[entry]) {
            validity[entry] = true
            if (numer === 0)
                numer = numerators[20]
            if (denom === 0)
                denom = denoms[20]
        }
        if (numer > 0)
            numerators[entry] = numer
        if (denom > 0)
            denoms[entry] = denom
        styleBeatEditorViewModel.sectionValidity = validity
        styleBeatEditorViewModel.timeSigNumerList = numerators
        styleBeatEditorViewModel.timeSigDenomList = denoms
    }

    // A number still being typed belongs to the entry it was typed for: it is taken before the
    // box shows another.
    function showEntry(allSections, section) {
        numeratorBox.take()
        styleBeatEditorViewModel.isAllSection = allSections
        picked = section
    }

    function open() {
        styleBeatEditorViewModel.loadState()
        picked = sectionViewModel.selectedSectionId >= 0 ? sectionViewModel.selectedSectionId : 20
    }

    // The controls show the picked entry again after every change of it or of the lists. A
    // section the style lacks has no numerator: the box shows none, so that any typed number gives
    // it one; showing the bottom of the range, 1, it took a typed 1 for no change.
    function showNumerator() {
        numeratorBox.from = numerator > 0 ? 1 : 0
        numeratorBox.value = numerator
    }
    onNumeratorChanged: showNumerator()
    Component.onCompleted: showNumerator()
    Binding {
        target: denominatorBox
        property: "currentIndex"
        value: editor.denominators.indexOf(editor.denominator)
    }

    MouseArea {
        anchors.fill: parent
    }
    Column {
        x: 16
        y: 12
        spacing: 10
        Row {
            spacing: 8
            visible: screenArrangement.variMode !== 0
            Button {
                objectName: "beatModeSection"
                text: "Section"
                highlighted: !styleBeatEditorViewModel.isAllSection
                onClicked: editor.showEntry(false, editor.picked)
            }
            Button {
                objectName: "beatModeAll"
                text: "All"
                highlighted: styleBeatEditorViewModel.isAllSection
                onClicked: editor.showEntry(true, editor.picked)
            }
        }
        Row {
            spacing: 4
            enabled: !styleBeatEditorViewModel.isAllSection
            opacity: enabled ? 1.0 : 0.4
            SectionSelector {
                objectName: "beatSectionSelector"
                picked: editor.picked
                validity: styleBeatEditorViewModel.sectionValidity
                onSectionPicked: function(section) {
                    editor.showEntry(false, section)
                    if (styleBeatEditorViewModel.sectionValidity[section])
                        sectionEditor.selectSection(section)
                }
            }
            Button {
                objectName: "beatSectionCommon"
                width: 70
                height: 24
                text: "Common"
                onClicked: editor.showEntry(false, 20)
            }
        }
        Row {
            spacing: 8
            Text {
                objectName: "beatSectionTitle"
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                color: "#ffffff"
                font.bold: true
                text: editor.titles[editor.entry] || ""
            }
            Common.TypedNumberBox {
                id: numeratorBox
                objectName: "beatNumerator"
                to: 32
                textFromValue: function(value, locale) {
                    return value > 0 ? String(value) : ""
                }
                onValueModified: editor.setMeter(value, 0)
            }
            Common.DropDown {
                id: denominatorBox
                objectName: "beatDenominator"
                width: 80
                model: editor.denominators
                onActivated: function(index) { editor.setMeter(0, editor.denominators[index]) }
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 8
        Button {
            text: "Cancel"
            onClicked: editor.closeRequested()
        }
        Button {
            objectName: "beatEditorOk"
            text: "OK"
            onClicked: {
                numeratorBox.take()
                editor.closeRequested()
                if (!styleBeatEditorViewModel.isAllSection)
                    styleBeatEditorViewModel.selectedSectionId = editor.picked
                styleBeatEditorViewModel.applyToSection()
            }
        }
    }
}
