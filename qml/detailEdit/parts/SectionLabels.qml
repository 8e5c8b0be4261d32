import QtQuick
import "../DetailLayout.js" as Layout

// The fifteen section heads over or under the part table; a click on an existing section asks
// for it to play unless the row is only for show.
Row {
    id: labels

    property bool clickable: true
    property string namePrefix: "sectionHead"

    signal sectionClicked(int section)

    Repeater {
        model: Layout.kColumnCount
        SectionLabelValid {
            objectName: labels.namePrefix + index
            column: index
            clickable: labels.clickable
            onSectionClicked: function(section) { labels.sectionClicked(section) }
        }
    }
}
