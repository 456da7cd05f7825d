import QtQuick
import QtQuick.Controls
import Kavro

// The mute button and the 96 px volume slider. The slider sets the volume while it is dragged or
// clicked, without an on-screen display. Given less width (a narrow window), the slider narrows
// down to 56 px.
Row {
    id: group

    required property ControlBarState bar
    property color accent: Theme.accentColor

    // The width it takes when there is room, and the least it can do with.
    readonly property real fullWidth: mute.implicitWidth + 96
    readonly property real minimumWidth: mute.implicitWidth + 56
    // The row gives the slider its width.
    property real sliderWidth: 96

    spacing: 0

    IconButton {
        id: mute
        objectName: "muteButton"
        anchors.verticalCenter: parent.verticalCenter
        glyph: Icons[group.bar.volumeIcon]
        tip: group.bar.muteTip
        onClicked: group.bar.toggleMute()
    }

    Slider {
        id: slider

        objectName: "volumeSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(56, Math.min(96, group.sliderWidth))
        from: 0
        to: 100
        focusPolicy: Qt.NoFocus
        leftPadding: 6
        rightPadding: 6
        onMoved: group.bar.setVolume(value)

        // The player's volume, except while the user holds the thumb.
        Binding on value {
            when: !slider.pressed
            value: group.bar.volume
        }

        background: Item {
            x: slider.leftPadding
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: slider.availableWidth
            height: Theme.sliderTrackHeight

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.24)
            }
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: height / 2
                color: group.accent
            }
        }

        handle: Item {
            x: slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: 12
            height: 12

            RoundedShadow {
                anchors.fill: parent
                radius: 6
                blur: slider.pressed ? 2 : 0.6
                verticalOffset: slider.pressed ? 2 : 1
                color: Qt.rgba(0, 0, 0, 0.4)
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "white"
            }
        }

        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
