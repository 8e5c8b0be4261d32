import QtQuick
import "../constants.js" as Constants

// One octave of palette keys over a white-key and a black-key model: seven white keys, and
// six black positions of which the empty-named one is the gap between D# and F#. A lit row
// ("enable") shows the key's highlighted picture; a click hands the key's name to its model.
Item {
    id: row

    property var whiteModel
    property var blackModel
    property bool labelled: true
    property bool clickable: true
    property int whiteWidth: 56
    property int blackWidth: 34
    property real blackHeightRatio: 0.6

    width: whiteWidth * 7
    height: 120

    Repeater {
        model: row.whiteModel
        delegate: Image {
            required property int index
            required property var model
            objectName: row.objectName + "White" + index
            x: index * row.whiteWidth
            y: 0
            width: row.whiteWidth
            height: row.height
            source: model.enable ? "qrc:/img/palette_key_white_on.png"
                                 : "qrc:/img/palette_key_white_off.png"

            Text {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                anchors.horizontalCenter: parent.horizontalCenter
                visible: row.labelled
                text: parent.model.type
                textFormat: Text.PlainText
                color: "#202226"
                font.family: Constants.kLabelFontFamily
                font.bold: true
                font.pixelSize: 14
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.clickable
                onClicked: row.whiteModel.onClick(parent.model.type)
            }
        }
    }

    Repeater {
        model: row.blackModel
        delegate: Image {
            required property int index
            required property var model
            readonly property bool isKey: model.visible
            objectName: row.objectName + "Black" + index
            // Black position n sits on the line between white keys n and n + 1.
            x: (index + 1) * row.whiteWidth - row.blackWidth / 2
            y: 0
            width: row.blackWidth
            height: row.height * row.blackHeightRatio
            opacity: isKey ? 1.0 : 0.0
            source: model.enable ? "qrc:/img/palette_key_black_on.png"
                                 : "qrc:/img/palette_key_black_off.png"

            Text {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                anchors.horizontalCenter: parent.horizontalCenter
                visible: row.labelled && parent.isKey
                text: parent.model.type
                textFormat: Text.PlainText
                color: "#f2f2f0"
                font.family: Constants.kLabelFontFamily
                font.bold: true
                font.pixelSize: 11
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.clickable && parent.isKey
                onClicked: row.blackModel.onClick(parent.model.type)
            }
        }
    }
}
