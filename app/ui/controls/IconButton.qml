import QtQuick
import QtQuick.Controls
import Kavro

// The icon button of the player and the chrome: a Material icon with a tooltip, a background while
// the pointer is over it, a dimmed icon when disabled, the active colour when active. Round by
// default; the title bar's chips give it their own shape and fills. It never takes keyboard focus:
// keys belong to the screen under it.
AbstractButton {
    id: button

    // A code from Icons, drawn with glyphFont (the rounded style unless stated).
    property string glyph: ""
    property string glyphFont: Icons.round
    property int glyphSize: Theme.iconXLarge
    // The icon's colour when the button is neither disabled nor active.
    property color glyphColor: "white"
    property color disabledColor: Qt.rgba(1, 1, 1, 0.3)
    property bool active: false
    property color activeColor: "white"
    property string tip: ""
    property int tipDelay: Theme.tooltipDelay

    property real radius: height / 2
    property color hoverColor: Qt.rgba(1, 1, 1, 0.14)
    // The fill and ring while the pointer is elsewhere (a chip of the current choice keeps both).
    property color restColor: "transparent"
    property int ringWidth: 0
    property color ringColor: "transparent"

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: Theme.spacingSmall

    background: Rectangle {
        radius: button.radius
        color: button.hovered && button.enabled ? button.hoverColor : button.restColor
        border.width: button.ringWidth
        border.color: button.ringColor
        Behavior on color { ColorAnimation { duration: Theme.chipAnimation } }
        Behavior on border.color { ColorAnimation { duration: Theme.chipAnimation } }
    }

    contentItem: Text {
        text: button.glyph
        font.family: button.glyphFont
        font.pixelSize: button.glyphSize
        color: !button.enabled ? button.disabledColor : button.active ? button.activeColor : button.glyphColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    // A disabled button takes no hover, so the pointer stays the arrow over it.
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    // True while the menu this button opened is shown: its tooltip would cover the menu.
    property bool menuShown: false

    ToolTip.visible: hovered && tip !== "" && !menuShown
    ToolTip.text: tip
    ToolTip.delay: tipDelay
}
