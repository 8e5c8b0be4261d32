.pragma library

// Geometry of the edit screen's lanes, in scene pixels before scaling.
var kToolbarHeight = 48
var kTrackColumnWidth = 160
var kRulerHeight = 18
var kMarkerTop = 18
var kMarkerHeight = 22
var kLabelTop = 40
var kLabelHeight = 22
var kTracksTop = 88
var kTrackHeight = 30
var kTrackGap = 2
var kTrackCount = 16
var kTracksHeight = kTrackCount * (kTrackHeight + kTrackGap)
var kNoteColour = "#dfe3ea"
var kLaneColour = "#1b1d21"
var kRulerColour = "#8a8f98"

// Colour of a section number's family, or the colour of sections the scene does not type.
function sectionColour(Constants, section) {
    var type = section >= 0 && section < Constants.sectionTypeB.length ? Constants.sectionTypeB[section] : -1
    return type >= 0 ? Constants.sectionColors[type] : Constants.kInvalidSectionColour
}

// "Main A", "Intro II", "Break"; two variations name Intro and Ending without a number.
function sectionTitle(Constants, section, variMode) {
    if (section === Constants.kBreak)
        return "Break"
    if (variMode === 0 && section === Constants.kIntro2)
        return "Intro"
    if (variMode === 0 && section === Constants.kEnding2)
        return "Ending"
    var type = section >= 0 && section < Constants.sectionTypeB.length ? Constants.sectionTypeB[section] : -1
    if (type < 0)
        return ""
    return Constants.sectionTitleA[type] + Constants.sectionTitleB[section]
}
