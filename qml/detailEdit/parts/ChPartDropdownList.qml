import QtQuick
import QtQuick.Controls
import "../DetailLayout.js" as Layout

// One part choice per channel. A part chosen for a channel leaves any other channel that had
// it; the table greys every cell of the chosen parts.
Column {
    id: list

    Repeater {
        model: Layout.kChannelCount
        ComboBox {
            objectName: "partChoice" + index
            width: 84
            height: Layout.kRowHeight
            font.pixelSize: 12
            model: partChSettingModel.candidatesPartList
            currentIndex: index < partChSettingModel.comboBoxIndexList.length
                          ? partChSettingModel.comboBoxIndexList[index] : Layout.kNoPartIndex
            onActivated: function(chosen) {
                partChSettingModel.setChPartList(index, chosen)
                partAssignTableModel.setRemoveScheduledColor(partChSettingModel.getSelectedPartList())
                partAssignTableModel.update()
            }
        }
    }
}
