import QtQuick
import QtQuick.Controls
import Kavro

// A short bold label in a thin rounded frame, as the speed menu's trigger: white on nothing, or
// accent-coloured on an accent tint when highlighted. Never takes keyboard focus.
AbstractButton {
    id: pill

    property bool highlighted: false
    property color accent: Theme.accentColor
    property string tip: ""

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: Theme.spacing
    rightPadding: Theme.spacing
    topPadding: Theme.pillPaddingVertical
    bottomPadding: Theme.pillPaddingVertical
    font.pixelSize: Theme.fontLabel
    font.weight: Font.Bold

    background: Rectangle {
        radius: Theme.chipRadius
        color: pill.highlighted ? Theme.alpha(pill.accent, 0.2) : "transparent"
        border.width: 1
        border.color: pill.highlighted ? pill.accent : Qt.rgba(1, 1, 1, 0.38)
    }

    contentItem: Text {
        text: pill.text
        font: pill.font
        color: pill.highlighted ? pill.accent : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    // True while the menu this button opened is shown: its tooltip would cover the menu.
    property bool menuShown: false

    ToolTip.visible: hovered && tip !== "" && !menuShown
    ToolTip.text: tip
    ToolTip.delay: Theme.tooltipDelay
}
