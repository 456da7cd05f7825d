import QtQuick
import Kavro

// The timeline above the control bar's buttons: the track, what is loaded, what is played, the
// chapter ticks, the A-B loop's span and markers, the handle and the time (and chapter) under the
// pointer. SeekBarState decides every length and position; playback moves on a click or at the end
// of a drag only.
Item {
    id: bar

    // The media player facade (the controller's player).
    property var player: null
    // The current item's media reference: pictures of its moments show above the time.
    property string media: ""
    // The A-B loop's ends in seconds, -1 while unset (the controller's).
    property real loopStart: -1
    property real loopEnd: -1
    property color accent: Theme.accentColor

    readonly property real thickness: seek.active ? 6 : 4

    objectName: "seekBar"
    implicitHeight: 22

    SeekBarState {
        id: seek
        objectName: "seekBarState"
        // Out of sight the bar follows no player: a handle moving behind the faded controls would
        // have the whole window drawn again at every position report.
        player: bar.visible ? bar.player : null
        width: bar.width
        preview.media: bar.media
        preview.enabled: AppSettings.previews
        preview.pixelRatio: Screen.devicePixelRatio
        // Kept inside the bar at its drawn width.
        loopStart: bar.loopStart
        loopEnd: bar.loopEnd
        bubbleWidth: bubble.width
    }

    component Part: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        height: bar.thickness
        radius: 3
        Behavior on height { NumberAnimation { duration: 120 } }
    }

    // The loop's span: a band of the accent around the bar, from A to B.
    Rectangle {
        objectName: "loopSpan"
        visible: seek.loopEndShown
        anchors.verticalCenter: parent.verticalCenter
        x: bar.width * seek.loopStartFraction
        width: bar.width * (seek.loopEndFraction - seek.loopStartFraction)
        height: bar.thickness + 8
        radius: 4
        color: Theme.alpha(Theme.mix(bar.accent, "white", 0.35), 0.6)
    }

    Part {
        objectName: "seekTrack"
        width: bar.width
        color: Qt.rgba(1, 1, 1, 0.24)
    }

    Part {
        objectName: "seekLoaded"
        width: bar.width * seek.loaded
        color: Qt.rgba(1, 1, 1, 0.38)
    }

    Part {
        objectName: "seekPlayed"
        width: bar.width * seek.played
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.mix(bar.accent, "white", 0.2) }
            GradientStop { position: 1; color: bar.accent }
        }
    }

    // Chapter starts, as notches in the bar.
    Repeater {
        model: seek.ticks
        delegate: Rectangle {
            required property real modelData
            objectName: "chapterTick"
            anchors.verticalCenter: parent.verticalCenter
            x: Math.round(bar.width * modelData) - 1
            width: 2
            height: bar.thickness
            color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    component LoopMarker: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 2
        height: bar.thickness + 12
        radius: 1
        color: "white"
    }
    LoopMarker {
        objectName: "loopMarkerA"
        visible: seek.loopStartShown
        x: bar.width * seek.loopStartFraction - 1
    }
    LoopMarker {
        objectName: "loopMarkerB"
        visible: seek.loopEndShown
        x: bar.width * seek.loopEndFraction - 1
    }

    Item {
        objectName: "seekHandle"
        visible: seek.handle
        x: bar.width * seek.played - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        scale: seek.active ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 120 } }

        RoundedShadow {
            anchors.fill: parent
            visible: seek.active
            radius: 7
            blur: 2.75
            color: bar.accent
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: "white"
        }
    }

    // The time under the pointer at once, above it once ready the picture of that moment, below it
    // the chapter's title; the bubble widens for them.
    Rectangle {
        id: bubble
        objectName: "seekBubble"
        visible: seek.bubble
        x: seek.bubbleX
        y: bar.height - 20 - height
        width: Math.max(60, picture.visible ? picture.width + 8 : 0,
                        chapterText.visible ? Math.min(chapterText.implicitWidth + 16, 240) : 0)
        height: (picture.visible ? picture.height + 4 : 0) + bubbleText.implicitHeight
                + (chapterText.visible ? chapterText.implicitHeight : 0) + 6
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.87)

        PreviewPicture {
            id: picture
            objectName: "seekPreview"
            visible: seek.preview.shown
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4
            width: seek.preview.pictureWidth
            height: seek.preview.pictureHeight
            image: seek.preview.image
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 3
            width: bubble.width - 16

            Text {
                id: bubbleText
                objectName: "seekBubbleText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: seek.bubbleText
                color: "white"
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Text {
                id: chapterText
                objectName: "seekBubbleChapter"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: seek.bubbleChapter
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 11
            }
        }
    }

    MouseArea {
        id: pointer

        property real pressX: 0
        property bool dragged: false

        objectName: "seekArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        cursorShape: seek.seekable ? Qt.PointingHandCursor : Qt.ArrowCursor

        // The bubble shows from the first moment, before the pointer moves inside.
        onEntered: {
            seek.enter()
            seek.move(mouseX)
        }
        onExited: seek.leave()
        onPressed: mouse => {
            pressX = mouse.x
            dragged = false
        }
        onPositionChanged: mouse => {
            seek.move(mouse.x)
            if (!pressed)
                return
            if (!dragged && Math.abs(mouse.x - pressX) >= Qt.styleHints.startDragDistance) {
                dragged = true
                seek.dragStart(pressX)
            }
            if (dragged)
                seek.dragUpdate(mouse.x)
        }
        onReleased: mouse => {
            if (dragged)
                seek.dragEnd()
            else
                seek.click(mouse.x)
            dragged = false
        }
        onCanceled: {
            if (dragged)
                seek.dragCancel()
            dragged = false
        }
    }
}
