import QtQuick
import QtQuick.Controls
import Kavro

// The application's one window. It stays hidden until start-up has placed it, shows its page colour
// at once, and the root screen is then built inside it and fills it.
ApplicationWindow {
    id: window

    // The root screen (PlayerApp), set by start-up.
    property Item root: null

    objectName: "mainWindow"
    visible: false
    color: Theme.pageBackground
    title: "KAVRO PLAYER"

    onRootChanged: {
        if (root) {
            root.anchors.fill = window.contentItem
            root.forceActiveFocus()
        }
    }
}
