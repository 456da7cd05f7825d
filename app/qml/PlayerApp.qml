import QtQuick
import QtQuick.Controls

// The root screen. Start-up builds it inside the main window with the media named on the command
// line (links and existing paths, in command-line order).
Item {
    id: app

    required property var initialPaths

    objectName: "playerApp"
}
