import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kavro

// The application's one window. It stays hidden until start-up has placed it, shows its page colour
// at once, and the root screen is then built inside it and fills it.
ApplicationWindow {
    id: window

    // The root screen (PlayerApp), set by start-up.
    property Item root: null

    objectName: "mainWindow"
    visible: false
    // The toolkit's own file dialogs are drawn in the window, outside the root screen: they take the
    // theme from here.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.text
    color: Theme.pageBackground
    title: "KAVRO PLAYER"
    // Texts are shown as written: the Material buttons would put them in capitals.
    font.capitalization: Font.MixedCase

    onRootChanged: {
        if (root) {
            root.anchors.fill = window.contentItem
            root.forceActiveFocus()
        }
    }
}
