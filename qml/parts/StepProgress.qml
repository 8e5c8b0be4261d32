import QtQuick

// The conversion's steps as "x/y Steps" and a bar, shared by the Easy page and the edit
// screen's cover. The core may count past its budget: the count and the bar stop at it.
Column {
    id: progress
    property alias textName: stepText.objectName
    property alias barName: stepBar.objectName
    property alias font: stepText.font
    property alias textColor: stepText.color

    readonly property int total: progressInfo.maxProgress
    readonly property int current: Math.max(0, Math.min(progressInfo.curProgress, total))

    spacing: 14

    Text {
        id: stepText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: progress.current + "/" + progress.total + " Steps"
    }
    Rectangle {
        width: parent.width
        height: 10
        radius: 5
        color: "#33363c"

        Rectangle {
            id: stepBar
            height: parent.height
            radius: parent.radius
            color: "#4aa3ff"
            width: progress.total > 0 ? parent.width * progress.current / progress.total : 0
        }
    }
}
