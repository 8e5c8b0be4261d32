import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants
import "EditLayout.js" as Layout
import "view"
import "parts"
import "../parts" as Common

// The edit screen: the re-analysis button, zoom controls, the track lamps, and the song's
// timeline with its rulers, marker and section lanes and piano roll; the section panel floats
// over it.
Item {
    id: editRoot
    objectName: "editScreen"

    signal zoomRequested(int zoom)
    signal reanalyzeSettingRequested()
    signal chordPaletteRequested()
    signal filesAccepted(var urls)
    signal filesRefused(var urls)
    // A section to play, from the style player or a section label during a preview.
    signal sectionPlayRequested(int sectionNo)

    // Why the section panel is open: to assign the dragged area, or to swap with a section.
    QtObject {
        id: sectionPannelState
        property bool forAssign: true
        property int clickedSection: -1

        function openForAssign() {
            forAssign = true
            clickedSection = -1
            screenArrangement.openSectionPannel()
        }
        function openForSwap(section) {
            forAssign = false
            clickedSection = section
            screenArrangement.openSectionPannel()
        }
        // A plain click or a move of the transport clears the band: the panel open to assign
        // it closes with it, where its OK went on to assign no bars at all.
        function closeWithoutRange() {
            if (forAssign && screenArrangement.setctionSelectPanelVisible
                    && areaSelectorViewModel.begTime === areaSelectorViewModel.endTime)
                screenArrangement.closeSectionPannel()
        }
    }
    // Looked at once the change is whole: a drag sets the band's two ends one after the other.
    Connections {
        target: areaSelectorViewModel
        function onBegTimeChanged() { Qt.callLater(sectionPannelState.closeWithoutRange) }
        function onEndTimeChanged() { Qt.callLater(sectionPannelState.closeWithoutRange) }
    }

    // The floating editor opened last is drawn over the others still open, as it has the
    // keyboard: each lay where it is declared, so the key editor opened over the beat editor
    // held the keyboard under it.
    property int editorsOpened: 0
    function raiseEditor(editor) {
        editor.z = ++editorsOpened
    }

    Rectangle {
        anchors.fill: parent
        color: "#16181b"
    }

    ReanalyzeSettingButton {
        x: 8
        y: 8
        onClicked: editRoot.reanalyzeSettingRequested()
    }

    Edit_slider_zoom {
        objectName: "editZoom"
        x: Layout.kTrackColumnWidth
        y: 8
        onZoomRequested: function(zoom) { editRoot.zoomRequested(zoom) }
    }

    Row {
        objectName: "editToolbarRight"
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 2
        spacing: 16
        StyleVolumeView {
            objectName: "styleVolumeView"
        }
        StyleTempoView {
            objectName: "styleTempoView"
            anchors.verticalCenter: parent.verticalCenter
        }
        SectionBeatKeyView {
            objectName: "sectionBeatKeyView"
            anchors.verticalCenter: parent.verticalCenter
            onBeatEditRequested: beatEditorLoader.active = true
            onKeyEditRequested: keyEditor.visible = true
        }
    }

    Common.Button_ChordPalette {
        id: chordPaletteButton
        objectName: "editChordPaletteButton"
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        onClicked: editRoot.chordPaletteRequested()
    }

    TrackLampsView {
        objectName: "trackLamps"
        x: 0
        y: Layout.kToolbarHeight + Layout.kTracksTop
        width: Layout.kTrackColumnWidth - 8
    }

    Pianoroll_scrollView {
        id: pianoRoll
        objectName: "pianoRollScrollView"
        x: Layout.kTrackColumnWidth
        y: Layout.kToolbarHeight
        width: Layout.kPageWidth
        height: parent.height - Layout.kToolbarHeight
    }

    PianoRollDropArea {
        anchors.fill: pianoRoll
        onFilesAccepted: function(urls) { editRoot.filesAccepted(urls) }
        onFilesRefused: function(urls) { editRoot.filesRefused(urls) }
    }

    // Under the timeline, beside the chord palette's button it opens with a section's play.
    Common.StylePlayer {
        objectName: "editSectionButtons"
        x: chordPaletteButton.x + chordPaletteButton.width + 24
        anchors.verticalCenter: chordPaletteButton.verticalCenter
        familiesStacked: false
        buttonNamePrefix: "editSectionButton"
        buttonWidth: 72
        buttonHeight: 36
        buttonSpacing: 6
        onSectionChosen: function(sectionNo) { editRoot.sectionPlayRequested(sectionNo) }
    }

    SectionPannel {
        id: sectionPannel
        objectName: "sectionPannel"
        anchors.centerIn: parent
        visible: screenArrangement.setctionSelectPanelVisible
        forAssign: sectionPannelState.forAssign
        clickedSection: sectionPannelState.clickedSection
        onVisibleChanged: if (visible) editRoot.raiseEditor(sectionPannel)
    }

    Section_Key_Editer {
        id: keyEditor
        objectName: "sectionKeyEditer"
        anchors.centerIn: parent
        visible: false
        onCloseRequested: visible = false
        onVisibleChanged: if (visible) editRoot.raiseEditor(keyEditor)
    }

    // Made only while open: its section columns take the detail editor's colours.
    Loader {
        id: beatEditorLoader
        anchors.centerIn: parent
        active: false
        onLoaded: editRoot.raiseEditor(beatEditorLoader)
        sourceComponent: StyleBeatEditor {
            objectName: "styleBeatEditor"
            Component.onCompleted: open()
            onCloseRequested: beatEditorLoader.active = false
        }
    }

    // An open or a re-analysis replaces what the floating editors show: they close once it runs,
    // so none applies the sections of the song that went to the one that came.
    Connections {
        target: screenArrangement
        function onShowEditViewProgressChanged() {
            if (!screenArrangement.showEditViewProgress)
                return
            beatEditorLoader.active = false
            keyEditor.visible = false
            screenArrangement.setctionSelectPanelVisible = false
        }
    }

    Edit_1_Progress {
        objectName: "editProgress"
        anchors.fill: parent
        visible: screenArrangement.showEditViewProgress
    }
}
