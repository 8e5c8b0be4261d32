import QtQuick
import "../constants.js" as Constants

// The style player: a section button for every section the scene types, grouped by family,
// each asking for its section to play. The Easy page stacks the families, the edit screen
// lines them up in one row; both are this one player.
Grid {
    id: player

    property int variMode: screenArrangement.variMode
    // Families one under the other, or side by side in one row.
    property bool familiesStacked: true
    // The buttons' object names: the prefix, then the section number.
    property string buttonNamePrefix: "sectionButton"
    property int buttonWidth: 100
    property int buttonHeight: 60
    property int buttonSpacing: 10

    signal sectionChosen(int sectionNo)

    readonly property var families: Constants.sectionFamilies(variMode)

    columns: familiesStacked ? 1 : families.length
    rowSpacing: buttonSpacing
    // Side by side, a wider gap tells one family from the next.
    columnSpacing: 2 * buttonSpacing

    Repeater {
        model: player.families
        delegate: Row {
            required property var modelData
            spacing: player.buttonSpacing
            Repeater {
                model: modelData
                delegate: SectionButton {
                    required property int modelData
                    objectName: player.buttonNamePrefix + modelData
                    width: player.buttonWidth
                    height: player.buttonHeight
                    sectionNo: modelData
                    variMode: player.variMode
                    onChosen: function(sectionNo) { player.sectionChosen(sectionNo) }
                }
            }
        }
    }
}
