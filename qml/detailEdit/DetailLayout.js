.pragma library
.import "../constants.js" as Constants

// Geometry and colours the detail-edit window and the re-analysis popup share, in pixels of
// the window's design size before it is scaled to the window's width.
var kDesignWidth = 1180
var kDesignHeight = 720
var kMinimumWidth = 550

var kChannelCount = 16
var kColumnCount = 15
var kRowHeight = 32
var kCellWidth = 34
var kLabelHeight = 22

// Section number of each table column: Intro A-C, Main A-D, Fill In AA-DD, the break,
// Ending A-C.
var kColumnSection = Constants.sectionsInOrder(1)
// The columns a two-variation style offers.
var kTwoVariationColumns = Constants.sectionsInOrder(0).map(function(section) {
    return kColumnSection.indexOf(section)
})
// Drop-down index of "no part".
var kNoPartIndex = 8

var kBackground = "#16181b"
var kCellColour = "#1b2029"
var kGridColour = "#2e3035"
var kMissingCellColour = "#3a3d42"
var kMissingStart = "#2b2b2b"
var kMissingEnd = "#111315"
var kTextColour = "#ffffff"
var kRemoveScheduledColour = "#808080"
var kHoverColour = "#ff9d2e"
var kEditedColour = "#ff6200"
var kMultipleColour = "#ffe200"
var kAssignColour = "#3b82d9"
var kMelodyColour = "#f2b227"

function isColumnOffered(column, variMode) {
    return variMode !== 0 || kTwoVariationColumns.indexOf(column) >= 0
}

// Orange for an edited voice or volume, yellow where the song sets several, else white.
function valueColour(edited, multiple) {
    return edited ? kEditedColour : multiple ? kMultipleColour : kTextColour
}
