import QtQuick
import QtQuick.Controls
import "../DetailLayout.js" as Layout
import "../../parts" as SceneParts

// Each channel's voice picked by name from the voice list; a voice the list lacks shows its
// numbers instead ("#" MSB-LSB-program).
Column {
    id: dropDowns

    Repeater {
        model: Layout.kChannelCount
        SceneParts.DropDown {
            id: voiceBox
            objectName: "voiceName" + index
            readonly property int channel: index
            readonly property color colour: Layout.valueColour(
                smfMixerModel.isVoiceEditedList_[index] === true,
                smfMixerModel.haveVoiceMultipleValue_[index] === true)
            width: 198
            height: Layout.kRowHeight
            font.pixelSize: 12
            model: smfMixerModel.allVoiceListStr
            currentIndex: index < smfMixerModel.chVoiceIndexList.length
                          ? smfMixerModel.chVoiceIndexList[index] : -1
            displayText: currentIndex >= 0
                         ? smfMixerModel.allVoiceListStr[currentIndex]
                         : "#" + smfMixerModel.voiceMsbList_[channel] + "-"
                           + smfMixerModel.voiceLsbList_[channel] + "-"
                           + smfMixerModel.voiceProList_[channel]
            contentItem: Text {
                leftPadding: 8
                rightPadding: voiceBox.indicator.width
                text: voiceBox.displayText
                textFormat: Text.PlainText
                color: voiceBox.colour
                font: voiceBox.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            indicator: Text {
                x: voiceBox.width - width - 6
                anchors.verticalCenter: parent.verticalCenter
                text: "\u25BE"
                color: "#b0b3b8"
                font.pixelSize: 12
            }
            background: Rectangle {
                color: "#0f1012"
                border.color: Layout.kGridColour
                radius: 3
            }
            delegate: SceneParts.DropDownEntry {
                id: entry
                box: voiceBox
                height: 34
                contentItem: Column {
                    Text {
                        text: entry.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: "#f0f0f0"
                    }
                    Text {
                        text: entry.index < smfMixerModel.allCategoryListStr.length
                              ? smfMixerModel.allCategoryListStr[entry.index] : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        color: "#9a9da3"
                    }
                }
                background: Rectangle {
                    color: entry.highlighted ? "#3a3d42" : "#202226"
                }
            }
            onActivated: function(chosen) { smfMixerModel.updateVoiceName(channel, chosen) }
        }
    }
}
