import QtQuick
import QtQuick.Controls
import "constants.js" as Constants
import "parts"
import "easy"
import "edit"
import "detailEdit/view"

// The application's scene. The host finds this root by its object name, calls the functions
// below by name and connects to its signals; everything else reads the context objects.
Rectangle {
    id: mainview
    objectName: "mainview"
    color: "#121315"

    property var dialogResult: ""
    property int dialogState: 0
    property bool isEasyMode: screenArrangement.ftMode === Constants.kFtModeEasy
    property bool isEditMode: screenArrangement.ftMode === Constants.kFtModeEdit
    property int easy_stack_index: screenArrangement.easyPageNo
    property bool dragAreaIsOpen: false
    property int loopSectionType: 0
    property int keyModifierType: screenArrangement.keyModifierType
    // The name the last transfer was asked for; the same-file question answers for it.
    property string transferStyleName: ""

    readonly property real sceneScale: isEasyMode ? screenArrangement.easyScale
                                                  : screenArrangement.editScale

    signal acceptFiles(var urls)
    signal refuseFiles(var urls)
    signal transportControl(string iMessage)
    signal playSectionChanged(int sectionNo, int option)
    signal zoomChanged(int zoom)
    signal exportStyleToComputer()
    signal exportStyleToInstrument(string name)
    signal exportStyleToInstrumentSameFileOK(string name)
    signal cancelStyleToInstrumentSameFile()
    signal onClickedOnBassButton()
    signal onToggleQML()
    signal styleExportWindowClosed()
    signal openMidiWindow()
    signal midiWindowOpened()

    onLoopSectionTypeChanged: sectionPlayInfo.loopMode = loopSectionType >= 0

    // The header's drop pane gives way to a conversion once it runs; a declined one leaves it.
    Connections {
        target: screenArrangement
        function onShowEditViewProgressChanged() {
            if (screenArrangement.showEditViewProgress)
                mainview.dragAreaIsOpen = false
        }
        function onEasyPageNoChanged() {
            if (screenArrangement.easyPageNo === Constants.kEasyProgressPage)
                mainview.dragAreaIsOpen = false
        }
    }

    // The common question and message popup; see Custom_dialog.
    function openAlertDialog(alertLevel, title, message, defaultButtonId, buttonList) {
        alertDialog.show(alertLevel, qsTr(title), qsTr(message), defaultButtonId, buttonList)
    }

    function openUpdateNotificationDialog() {
        updateNotificationDialog.open()
    }

    // A negative stage closes the popup without an answer.
    function openMidiDeviceConnetionDialog(deviceName, stage) {
        if (stage < 0)
            connectionDialog.visible = false
        else
            connectionDialog.show(deviceName, stage)
    }

    // The separate windows come with their models; until then only their geometry is kept.
    function raiseDetailEditWindow() {
        screenArrangement.loadDetailEditGeometry()
        screenArrangement.fitDetailEditGeometryToDesctop()
        screenArrangement.setDefaultDetailEditGeometry()
        detailEditView.raise()
        detailEditView.requestActivate()
    }

    function raiseChordPaletteWindow() {
        screenArrangement.loadChordPaletteGeometry()
        screenArrangement.fitChordPaletteGeometryToDesctop()
        screenArrangement.setDefaultChordPaletteGeometry()
        chordPaletteWin.raise()
        chordPaletteWin.requestActivate()
    }

    // The palette's button: the window comes to the front, then opens or closes.
    function toggleChordPalette() {
        raiseChordPaletteWindow()
        chordPaletteWindow.isOpen = !chordPaletteWindow.isOpen
    }

    function setDetailEditGeometry(x, y, width) {
        screenArrangement.detailEditWindowX = x
        screenArrangement.detailEditWindowY = y
        screenArrangement.detailEditWindowWidth = width
    }

    function setChordPaletteGeometry(x, y, width) {
        screenArrangement.chordPaletteWindowX = x
        screenArrangement.chordPaletteWindowY = y
        screenArrangement.chordPaletteWindowWidth = width
    }

    // A side-menu entry opens its panel, or closes it when it is the one open.
    function clickedStackViewMenu(id) {
        if (screenArrangement.modalViewID !== id)
            screenArrangement.openStyModalView(id, 0)
        else
            screenArrangement.closeStyModalView()
    }

    Item {
        id: scene
        objectName: "scene"
        width: mainview.isEasyMode ? Constants.kEasyWidth : Constants.kEditWidth
        height: mainview.isEasyMode ? Constants.kEasyHeight : Constants.kEditHeight
        transform: Scale {
            xScale: mainview.sceneScale
            yScale: mainview.sceneScale
        }

        Header {
            id: header
            objectName: "header"
            x: 0
            y: 0
            width: scene.width
            height: Constants.kHeaderHeight
            editMode: mainview.isEditMode
            songPlayerVisible: mainview.isEditMode || screenArrangement.easyPageNo >= 3
            onExportClicked: mainview.clickedStackViewMenu(3)
            onTransportRequested: function(message) { mainview.transportControl(message) }
        }

        SideMenu {
            id: sideMenu
            objectName: "sideMenu"
            x: 0
            y: Constants.kHeaderHeight
            width: Constants.kSideMenuWidth
            height: scene.height - Constants.kHeaderHeight
            onMenuClicked: function(id) { mainview.clickedStackViewMenu(id) }
            onToggleQml: mainview.onToggleQML()
            onTryAlertDialog: mainview.openAlertDialog(2, "Tavirel", "Develop mode", 0, ["OK"])
            onTryConnectionDialog: mainview.openMidiDeviceConnetionDialog("", 0)
        }

        Item {
            id: mainArea
            objectName: "mainArea"
            x: Constants.kSideMenuWidth
            y: Constants.kHeaderHeight
            width: scene.width - Constants.kSideMenuWidth
            height: scene.height - Constants.kHeaderHeight
            clip: true

            FT_Easy_main {
                anchors.fill: parent
                visible: mainview.isEasyMode
                onFilesAccepted: function(urls) { mainview.acceptFiles(urls) }
                onFilesRefused: function(urls) { mainview.refuseFiles(urls) }
                onSectionChosen: function(sectionNo) { mainview.playSectionChanged(sectionNo, 0) }
                onExportClicked: mainview.clickedStackViewMenu(3)
                onChordPaletteClicked: mainview.toggleChordPalette()
            }

            // Built only while shown: the edit screen holds a row per bar and per section.
            Loader {
                anchors.fill: parent
                active: mainview.isEditMode
                sourceComponent: FT_SimpleEdit {
                    onZoomRequested: function(zoom) { mainview.zoomChanged(zoom) }
                    onReanalyzeSettingRequested: reanalyzePopup.open()
                    onChordPaletteRequested: mainview.toggleChordPalette()
                    onFilesAccepted: function(urls) { mainview.acceptFiles(urls) }
                    onFilesRefused: function(urls) { mainview.refuseFiles(urls) }
                    onSectionPlayRequested: function(sectionNo) { mainview.playSectionChanged(sectionNo, 0) }
                }
            }
        }

        HeaderDropArea {
            objectName: "headerDropTab"
            x: scene.width - width - 10
            y: 10
            visible: !mainview.isEasyMode || screenArrangement.easyPageNo > 2
            open: mainview.dragAreaIsOpen
            onToggled: mainview.dragAreaIsOpen = !mainview.dragAreaIsOpen
            onFilesAccepted: function(urls) { mainview.acceptFiles(urls) }
            onFilesRefused: function(urls) { mainview.refuseFiles(urls) }
        }

        // While a side panel is open, a click anywhere else closes it; the views below take
        // neither clicks nor hovering then.
        MouseArea {
            objectName: "modalOverlay"
            x: 0
            y: 0
            width: scene.width
            height: scene.height
            visible: screenArrangement.uiStatus === 3
            hoverEnabled: true
            onClicked: screenArrangement.closeStyModalView()
        }

        ModalPanels {
            id: modalPanels
            objectName: "modalPanels"
            x: Constants.kSideMenuWidth
            y: Constants.kHeaderHeight
            width: scene.width - Constants.kSideMenuWidth
            height: scene.height - Constants.kHeaderHeight
            onExportStyleToComputer: mainview.exportStyleToComputer()
            onExportStyleToInstrument: function(name) {
                mainview.transferStyleName = name
                mainview.exportStyleToInstrument(name)
            }
        }

        // Over every screen, so the side menu cannot leave it open; under the question it asks.
        ReanalyzeSettingWindow {
            id: reanalyzePopup
            objectName: "reanalyzePopup"
            x: 0
            y: 0
            width: scene.width
            height: scene.height
        }

        Custom_dialog {
            id: alertDialog
            objectName: "alertDialog"
            onClosedWith: function(caption) {
                mainview.dialogResult = caption
                mainview.dialogState = 0
            }
        }

        UpdateNotificationDialog {
            id: updateNotificationDialog
            objectName: "updateNotificationDialog"
        }

        DeviceConnectionDialog {
            id: connectionDialog
            objectName: "connectionDialog"
            onClosedWith: function(index) {
                mainview.dialogResult = String(index)
                mainview.dialogState = 0
            }
        }

        SelectSectionDialog {
            objectName: "selectSectionPopup"
        }

        FileTransferDialogs {
            objectName: "fileTransferDialogs"
            onOverwriteAccepted: mainview.exportStyleToInstrumentSameFileOK(mainview.transferStyleName)
            onOverwriteDeclined: mainview.cancelStyleToInstrumentSameFile()
        }
    }

    ShortCutArea {
        objectName: "shortCutArea"
        onTransportRequested: function(message) { mainview.transportControl(message) }
    }

    DetailEditWindow {
        id: detailEditView
        onPlaySectionRequested: function(section) { mainview.playSectionChanged(section, 0) }
        onTransportRequested: function(message) { mainview.transportControl(message) }
    }

    ChordPaletteWindow {
        id: chordPaletteWin
        onOnBassClicked: mainview.onClickedOnBassButton()
        onTransportRequested: function(message) { mainview.transportControl(message) }
        onOpenMidiSettingsClicked: {
            if (screenArrangement.modalViewID !== 1)
                screenArrangement.openStyModalView(1, 0)
        }
    }

    // Zoom keys, only while nothing modal is open and no focused control takes them.
    SceneShortcut {
        sequence: "H"
        enabled: screenArrangement.uiStatus === 0 && mainview.isEditMode
        onUnclaimed: mainview.zoomChanged(positionConveter.zoom + 1)
    }
    SceneShortcut {
        sequence: "G"
        enabled: screenArrangement.uiStatus === 0 && mainview.isEditMode
        onUnclaimed: mainview.zoomChanged(positionConveter.zoom - 1)
    }
}
