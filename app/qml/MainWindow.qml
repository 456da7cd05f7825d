import QtQuick
import QtQuick.Controls

// The application's one window. It stays empty and hidden until start-up has placed it; the root
// screen is then built inside it and fills it.
ApplicationWindow {
    id: window

    // The root screen (PlayerApp), set by start-up.
    property Item root: null

    objectName: "mainWindow"
    visible: false
    color: "black"
    title: "KAVRO PLAYER"

    onRootChanged: {
        if (root) {
            root.anchors.fill = window.contentItem
            root.forceActiveFocus()
        }
    }
}
