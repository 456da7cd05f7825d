import QtQuick
import QtQuick.Layouts
import Kavro

// The strip of controls at the bottom of the player view: a gradient that keeps it readable over a
// bright picture, and a frosted panel (the picture behind it blurred, a dark tint, a thin border)
// holding the seek bar and the row of buttons. ControlBarState says what each control shows and
// does; this file only lays them out.
Item {
    id: root

    required property PlayerViewState view
    // The picture behind the panel, blurred into its background.
    property VideoSurface backdrop: null
    property color accent: Theme.accentColor

    // How far up from the bar's bottom the panel reaches (what the subtitles must clear).
    readonly property real panelCover: height - panel.y

    objectName: "controlBar"
    implicitHeight: 60 + panel.height + 14

    ControlBarState {
        id: bar
        objectName: "controlBarState"
        view: root.view
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#99000000" }
        }
    }

    HoverHandler {
        onHoveredChanged: bar.setPointerOnControls(hovered)
    }

    Item {
        id: panel

        objectName: "controlPanel"
        x: 16
        y: 60
        width: root.width - 32
        height: content.implicitHeight + 16

        // The picture under the panel, blurred by the video surface as it draws each picture (no
        // layer reads the picture), cut to the panel's corners.
        VideoBackdrop {
            id: frosted
            objectName: "controlBackdrop"
            anchors.fill: parent
            surface: root.backdrop
            blur: 22
        }
        RoundedMask {
            anchors.fill: parent
            visible: root.backdrop !== null
            source: frosted
            radius: 20
        }

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "#8C121016"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }

        Column {
            id: content

            x: 16
            y: 8
            width: panel.width - 16 - 12
            spacing: 6

            SeekBar {
                width: parent.width
                player: bar.player
                media: root.view.controller ? root.view.controller.current : ""
                loopStart: bar.loopStart
                loopEnd: bar.loopEnd
                // What has played, a state drawn on the dark panel.
                accent: Theme.accentMarkOnDark
            }

            ButtonRow {
                width: parent.width
                bar: bar
                accent: root.accent
            }
        }
    }
}
