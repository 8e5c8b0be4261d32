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
// The play cursors, each with a channel too dark to pass for a note's light pixels.
var kSongCursorColour = "#ff5470"
var kStyleCursorColour = "#5ce1ff"
// Width of the visible page of the timeline, and of each tile the lanes paint. The lanes build
// what lies in the window of two tiles that starts at the tile holding the page's left edge.
var kPageWidth = 1252
var kWindowWidth = 2 * kPageWidth

function windowLeft(pageX) {
    return Math.max(0, Math.floor(pageX / kPageWidth)) * kPageWidth
}

// The first of count places lying left to right whose x is at least x (count when none).
function firstFrom(count, xAt, x) {
    var low = 0
    var high = count
    while (low < high) {
        var middle = (low + high) >> 1
        if (xAt(middle) < x)
            low = middle + 1
        else
            high = middle
    }
    return low
}

// Bar indexes the ruler numbers (every step-th) whose lines lie in fromX .. toX - 1.
function labelledBars(converter, step, fromX, toX) {
    var count = converter.measureCount
    var bar = firstFrom(count, function(index) { return converter.measureToX(index) }, fromX)
    bar = Math.ceil(bar / step) * step
    var bars = []
    for (; bar < count && converter.measureToX(bar) < toX; bar += step)
        bars.push(bar)
    return bars
}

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
