import QtQuick
import Qt5Compat.GraphicalEffects
import Kavro

// The player's subtitle lines, drawn over the picture (libmpv draws none itself).
Item {
    id: view

    // The current lines ("" when none), the player's subtitleText.
    property string text: ""
    readonly property real textScale: SubtitleStyle.scaleFor(width, height)

    objectName: "subtitleView"

    Text {
        id: label

        objectName: "subtitleText"
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            leftMargin: SubtitleStyle.paddingLeft
            rightMargin: SubtitleStyle.paddingRight
            bottomMargin: SubtitleStyle.paddingBottom
        }
        // Drawn through the two shadows below, which paint the text over them.
        visible: false
        text: view.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: SubtitleStyle.color
        font.pixelSize: Math.max(1, SubtitleStyle.fontSize * view.textScale)
        font.weight: SubtitleStyle.fontWeight
        lineHeight: SubtitleStyle.lineHeight
    }

    DropShadow {
        anchors.fill: label
        source: label
        visible: view.text.length > 0
        transparentBorder: true
        color: SubtitleStyle.shadowColor
        radius: SubtitleStyle.softShadowBlur
        samples: 13
    }

    DropShadow {
        objectName: "subtitleShadow"
        anchors.fill: label
        source: label
        visible: view.text.length > 0
        transparentBorder: true
        color: SubtitleStyle.shadowColor
        radius: SubtitleStyle.sharpShadowBlur
        samples: 5
        horizontalOffset: SubtitleStyle.sharpShadowOffset
        verticalOffset: SubtitleStyle.sharpShadowOffset
    }
}
