import QtQuick
import Kavro

// The player's subtitle lines, drawn over the picture (libmpv draws none itself).
Item {
    id: view

    // The current lines ("" when none), the player's subtitleText.
    property string text: ""
    // Whether the controls show, and how much of the view's bottom they cover: the lines rise
    // above them.
    property bool controlsShown: false
    property real controlsCover: 0
    readonly property real textScale: SubtitleStyle.scaleFor(width, height)

    objectName: "subtitleView"

    // The two shadows lie under the lines: a soft one all around and a sharp one down and right.
    // Their blur radii become a Gaussian's deviation as a radius of r spreads a deviation of about
    // (r + 1) / 3.3.
    SoftShadow {
        source: label
        visible: view.text.length > 0
        color: SubtitleStyle.shadowColor
        blur: (SubtitleStyle.softShadowBlur + 1) / 3.3
    }
    SoftShadow {
        objectName: "subtitleShadow"
        source: label
        visible: view.text.length > 0
        color: SubtitleStyle.shadowColor
        blur: (SubtitleStyle.sharpShadowBlur + 1) / 3.3
        horizontalOffset: SubtitleStyle.sharpShadowOffset
        verticalOffset: SubtitleStyle.sharpShadowOffset
    }

    Text {
        id: label

        objectName: "subtitleText"
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            leftMargin: SubtitleStyle.paddingLeft
            rightMargin: SubtitleStyle.paddingRight
            bottomMargin: SubtitleStyle.bottomMargin(view.controlsShown, view.controlsCover)
        }
        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: SubtitleStyle.liftDuration; easing.type: Easing.OutCubic }
        }
        text: view.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: SubtitleStyle.color
        font.pixelSize: Math.max(1, SubtitleStyle.fontSize * view.textScale)
        font.weight: SubtitleStyle.fontWeight
        lineHeight: SubtitleStyle.lineHeight
    }
}
