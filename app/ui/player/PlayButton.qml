import QtQuick
import QtQuick.Controls
import Kavro

// The round play and pause button in the accent colour, lighter and glowing more under the pointer.
AbstractButton {
    id: button

    property bool playing: false
    property color accent: Theme.accentColor
    property string tip: ""

    objectName: "playButton"
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: 46
    implicitHeight: 46

    background: Item {
        RoundedShadow {
            anchors.fill: parent
            radius: width / 2
            blur: button.hovered ? 5.7 : 3.3 // blur radius 18, 10
            color: Theme.alpha(button.accent, 0.5)
            Behavior on blur { NumberAnimation { duration: 120 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.hovered ? Theme.mix(button.accent, "white", 0.15) : button.accent
            Behavior on color { ColorAnimation { duration: 120 } }
        }
    }

    contentItem: Text {
        objectName: "playIcon"
        text: button.playing ? Icons.pause : Icons.playArrow
        font.family: Icons.round
        font.pixelSize: 30
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: Theme.tooltipDelay
}
