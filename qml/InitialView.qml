import QtQuick

// Shown while the window closes: nothing in it binds to the view models any longer.
Rectangle {
    color: "#121315"
}
