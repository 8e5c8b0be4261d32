import QtQuick
import QtQuick.Controls

// The menu of a section's label and of its area's edges: "Delete " and the section's title.
// The removal runs once the menu has closed; its question waits in a loop of its own, and the
// menu stayed drawn behind it.
Menu {
    id: menu
    property int section: -1
    property string sectionTitle: ""
    property alias entryName: entry.objectName
    property bool removing: false

    MenuItem {
        id: entry
        text: "Delete " + menu.sectionTitle
        onTriggered: menu.removing = true
    }
    onClosed: {
        if (!removing)
            return
        removing = false
        sectionEditor.beginEdit(0, 0)
        sectionEditor.removeSection(section)
    }
}
