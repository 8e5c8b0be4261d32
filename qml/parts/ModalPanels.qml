import QtQuick
import QtQuick.Controls
import "../constants.js" as Constants
import ".."

// The side panels: the MIDI and settings views slide in at the left, the style export view at
// the right. They follow the screen arrangement's stack flags; modalViewID tells which view.
Item {
    id: panels

    readonly property int leftWidth: 400
    readonly property int rightWidth: 436
    readonly property int rightHeight: 489

    signal exportStyleToComputer()
    signal exportStyleToInstrument(string name)

    function hideIdleStacks() {
        if (!screenArrangement.leftStackViewVisible && !screenArrangement.rightStackViewVisible) {
            leftStack.visible = false
            rightStack.visible = false
        }
    }

    StackView {
        id: leftStack
        objectName: "leftStack"
        x: 0
        y: 0
        width: panels.leftWidth
        height: panels.height
        visible: false
        clip: true
        pushEnter: Transition {
            NumberAnimation {
                property: "x"
                from: -leftStack.width
                to: 0
                duration: Constants.kPanelSlideMs
                easing.type: Easing.OutCubic
            }
        }
        popExit: Transition {
            NumberAnimation {
                property: "x"
                from: 0
                to: -leftStack.width
                duration: Constants.kPanelSlideMs
                easing.type: Easing.OutCubic
            }
        }
        pushExit: Transition {}
        popEnter: Transition {}
    }

    StackView {
        id: rightStack
        objectName: "rightStack"
        x: panels.width - panels.rightWidth
        y: 0
        width: panels.rightWidth
        height: panels.rightHeight
        visible: false
        clip: true
        pushEnter: Transition {
            NumberAnimation {
                property: "x"
                from: rightStack.width
                to: 0
                duration: Constants.kPanelSlideMs
                easing.type: Easing.OutCubic
            }
        }
        popExit: Transition {
            NumberAnimation {
                property: "x"
                from: 0
                to: rightStack.width
                duration: Constants.kPanelSlideMs
                easing.type: Easing.OutCubic
            }
        }
        pushExit: Transition {}
        popEnter: Transition {}
    }

    // Stacks stay shown for a while after their panels slid out, so a quick reopen is smooth.
    Timer {
        id: hideTimer
        interval: 5000
        onTriggered: panels.hideIdleStacks()
    }

    Connections {
        target: screenArrangement

        function onLeftStackViewVisibleChanged() {
            if (screenArrangement.leftStackViewVisible) {
                hideTimer.stop()
                leftStack.visible = true
                screenArrangement.setUiStatus(3)
                if (screenArrangement.modalViewID === 1) {
                    leftStack.push(midiView)
                } else if (screenArrangement.modalViewID === 2) {
                    appPreference.load()
                    leftStack.push(settingView)
                }
            } else {
                leftStack.clear(StackView.PopTransition)
                screenArrangement.setUiStatus(0)
                hideTimer.restart()
            }
        }

        function onRightStackViewVisibleChanged() {
            if (screenArrangement.rightStackViewVisible) {
                hideTimer.stop()
                rightStack.visible = true
                screenArrangement.setUiStatus(3)
                if (screenArrangement.modalViewID === 3)
                    rightStack.push(styleExportView)
            } else {
                rightStack.clear(StackView.PopTransition)
                screenArrangement.setUiStatus(0)
                hideTimer.restart()
            }
        }
    }

    Component {
        id: settingView
        SettingView {
            objectName: "settingView"
            onFinished: screenArrangement.closeStyModalView()
        }
    }

    Component {
        id: styleExportView
        StyleExportView {
            objectName: "styleExportView"
            onSaveToComputer: panels.exportStyleToComputer()
            onSendToInstrument: function(fileName) { panels.exportStyleToInstrument(fileName) }
            onFinished: screenArrangement.closeStyModalView()
        }
    }

    Component {
        id: midiView
        MidiView {
            objectName: "midiView"
            onFinished: screenArrangement.closeStyModalView()
        }
    }
}
