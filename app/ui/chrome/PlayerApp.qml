import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kavro

// The root screen. Start-up builds it inside the main window with the media named on the command
// line (links and existing paths, in command-line order). It carries the theme: every colour below
// follows the settings at once (the Theme glides between two themes over 200 ms), and every text
// bound to AppSettings.tr follows the language. A focus scope: the window gives it the keyboard,
// and it passes it on to the shown screen.
FocusScope {
    id: app

    required property var initialPaths

    objectName: "playerApp"

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.text

    // The page colour is the window's own (MainWindow clears every frame with it): a full-window
    // rectangle here would paint every pixel once more per frame, under a video drawn straight
    // into the window too.

    // Once per run, the download server is asked whether a newer version exists.
    KavroUpdateCheck {
        anchors.fill: parent
        appId: "player"
        english: AppSettings.lang === "en"

        // KavroUpdateCheck holds it in plain items, so this focus request reaches the scope above.
        Shell {
            anchors.fill: parent
            focus: true
            initialPaths: app.initialPaths
        }
    }

    // The frameless window's edges, above every screen.
    ResizeZones {
        anchors.fill: parent
        z: 1000
        visibility: app.Window.window ? app.Window.window.visibility : Window.Windowed
    }
}
