.pragma library

// Values the scene shares between its views; section and part numbers are the style's own.

var kFtModeEasy = 0
var kFtModeEdit = 1
// The Easy page that shows a running conversion.
var kEasyProgressPage = 2

var kMainA = 0
var kMainB = 1
var kMainC = 2
var kMainD = 3
var kFillA = 4
var kFillB = 5
var kFillC = 6
var kFillD = 7
var kIntro1 = 8
var kIntro2 = 9
var kIntro3 = 10
var kEnding1 = 12
var kEnding2 = 13
var kEnding3 = 14
var kBreak = 17
var kInvalid = -1

// The sections of a style of each data format, by family in the order the players and pickers
// show them: two variations keep one intro, two mains, two fills and one ending.
function sectionFamilies(variMode) {
    return variMode === 0
        ? [[kIntro2], [kMainA, kMainB], [kFillA, kFillB], [kEnding2]]
        : [[kIntro1, kIntro2, kIntro3], [kMainA, kMainB, kMainC, kMainD],
           [kFillA, kFillB, kFillC, kFillD], [kBreak], [kEnding1, kEnding2, kEnding3]]
}

// The same sections in one list.
function sectionsInOrder(variMode) {
    return [].concat.apply([], sectionFamilies(variMode))
}

// Fields of a section marker record of the marker and section lanes.
var kNameID = 0
var kBegxID = 1
var kEndxID = 2
var kAreaEndxID = 3
var kSectionID = 4
var kYPosID = 5
var CanvasUnitWidth = 10000

// Section type by section number 0..17: 0 Intro, 1 Main, 2 Fill, 3 Break, 4 Ending, -1 none.
var sectionTypeB = [1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, -1, 4, 4, 4, -1, -1, 3]
var sectionTitleA = ["Intro ", "Main ", "Fill ", "Break ", "Ending "]
var sectionTitleB = ["A", "B", "C", "D", "A", "B", "C", "D", "I", "II", "III", " ",
                     "I", "II", "III", " ", " ", "-//-"]
var partTitle = ["?", "?", "?", "?", "?", "?", "?", "?",
                 "Rhy1", "Rhy2", "Bass", "Chd1", "Chd2", "Pad", "Phr1", "Phr2", " "]
var KEY_SIG_NAME = ["Cmaj", "C#maj", "Dmaj", "D#maj", "Emaj", "Fmaj",
                    "F#maj", "Gmaj", "G#maj", "Amaj", "A#maj", "Bmaj",
                    "Cmin", "C#min", "Dmin", "D#min", "Emin", "Fmin",
                    "F#min", "Gmin", "G#min", "Amin", "A#min", "Bmin"]

// Section colours by section type: Intro, Main, Fill, Break, Ending.
var sectionColors = ["#1fa89a", "#f07c22", "#f2b227", "#3b82d9", "#8e5bd0"]
// A section the style does not have.
var kInvalidSectionColour = "#3a3d42"

// The bold label face the resources carry.
var kLabelFontFamily = "M PLUS 1"

// Geometry of the two page layouts; everything is drawn at this size and then scaled.
var kEasyWidth = 640
var kEasyHeight = 640
var kEditWidth = 1600
var kEditHeight = 900
var kHeaderHeight = 78
var kSideMenuWidth = 120
var kPanelSlideMs = 400

function sectionType(sectionNo) {
    if (sectionNo < 0 || sectionNo >= sectionTypeB.length)
        return -1
    return sectionTypeB[sectionNo]
}

function partName(partNo) {
    if (partNo < 0 || partNo >= partTitle.length)
        return " "
    return partTitle[partNo]
}

// Two-variation styles have one intro and one ending, shown without their letter.
function getTitleFromVariMode(type, number, variMode) {
    if (number === kBreak)
        return "Break"
    if (variMode === 0 && number === kIntro2)
        return "Intro"
    if (variMode === 0 && number === kEnding2)
        return "Ending"
    if (type < 0 || type >= sectionTitleA.length || number < 0 || number >= sectionTitleB.length)
        return ""
    return sectionTitleA[type] + sectionTitleB[number]
}

// Whether one of the links names a file of this computer: a web page's link names a name
// only, which no open can read.
function namesAFile(urls) {
    for (var i = 0; i < urls.length; ++i) {
        if (String(urls[i]).startsWith("file:"))
            return true
    }
    return false
}

// Whether one of the files ends in a suffix of those the opens read, any case: the window's
// table of them, `openedFileSuffixes`, is passed in.
function acceptsAny(urls, suffixes) {
    for (var i = 0; i < urls.length; ++i) {
        var path = String(urls[i])
        var dot = path.lastIndexOf(".")
        if (dot < 0 || path.lastIndexOf("/") > dot)
            continue
        var suffix = path.substring(dot + 1).toLowerCase()
        for (var k = 0; k < suffixes.length; ++k) {
            if (suffixes[k] === suffix)
                return true
        }
    }
    return false
}
