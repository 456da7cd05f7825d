import QtQuick
import Kavro

// The logo with three rings growing out of it, a third of a cycle apart; the rings freeze while
// nothing plays and while the picture is not shown.
Item {
    id: pulse

    property bool playing
    property color accent
    property real phase: 0

    objectName: "audioPulse"

    width: 260
    height: 260

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 1600
        loops: Animation.Infinite
        running: true
        // Also still while hidden (a video plays): a running animation makes the window draw a
        // frame on every display refresh, each one compositing the video picture again.
        paused: !pulse.playing || !pulse.visible
    }

    Repeater {
        model: 3
        Rectangle {
            required property int index
            readonly property real t: (pulse.phase + index / 3) % 1

            anchors.centerIn: parent
            width: 150 + 110 * t
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(pulse.accent.r, pulse.accent.g, pulse.accent.b, (1 - t) * 0.5)
        }
    }

    // The logo cut to a rounded square, over its shadow.
    RoundedShadow {
        anchors.fill: logo
        radius: 34
        blur: 12.3 // blur radius 40
        color: Qt.rgba(pulse.accent.r, pulse.accent.g, pulse.accent.b, 0.5)
    }
    Image {
        id: logo

        anchors.centerIn: parent
        width: 150
        height: 150
        source: "qrc:/assets/logo.png"
        sourceSize: Qt.size(300, 300)
        visible: false
    }
    RoundedMask {
        anchors.fill: logo
        source: logo
        radius: 34
    }
}
