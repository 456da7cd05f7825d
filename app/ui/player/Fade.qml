import QtQuick

// Fades its content in and out over 220 ms; while hidden, pointer input passes through.
Item {
    property bool shown: true

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: 220 }
    }
}
