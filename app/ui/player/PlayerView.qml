import QtQuick
import Kavro

// The screen shown while the queue has a current item: the picture edge to edge on black with the
// subtitle lines, the audio picture and the centre state over it, the on-screen display, and the
// title bar (or the full-screen top bar) and control bar that fade away while media plays and the
// user is idle; the keyboard help over all of it while asked for. Every key, click and wheel turn
// goes to PlayerViewState, which decides.
Rectangle {
    id: view

    // The window's PlayerController.
    required property var controller

    // The shell's actions.
    signal openFilesRequested()
    signal addFilesRequested()
    signal saveQueueRequested()
    signal openLinkRequested()
    signal loadSubtitleRequested()
    signal settingsRequested()
    signal noticeRequested(string text)

    // How much of the view's bottom the shown controls cover: notices float above it.
    readonly property real bottomCover: viewState.controls.visible ? controlBar.panelCover : 0

    objectName: "playerView"
    // Drawn in place, the picture covers the whole window: a black page under it would only cost
    // another pass over every pixel.
    color: surface.inPlace ? "transparent" : "black"
    focus: true

    Keys.onPressed: event => {
        event.accepted = viewState.key(event.key, event.modifiers, event.isAutoRepeat)
    }

    PlayerViewState {
        id: viewState
        objectName: "playerViewState"
        controller: view.controller
        onOpenFilesRequested: view.openFilesRequested()
        onAddFilesRequested: view.addFilesRequested()
        onSaveQueueRequested: view.saveQueueRequested()
        onOpenLinkRequested: view.openLinkRequested()
        onLoadSubtitleRequested: view.loadSubtitleRequested()
        onSettingsRequested: view.settingsRequested()
        onNoticeRequested: text => view.noticeRequested(text)
    }

    Item {
        id: stack

        anchors {
            left: parent.left
            top: parent.top
            bottom: parent.bottom
            right: queueSlot.left
        }

        VideoSurface {
            id: surface

            objectName: "videoSurface"
            anchors.fill: parent
            player: view.controller ? view.controller.player : null
            fit: viewState.fit
            // Nothing reads the picture as a texture: the frosted control panel's backdrop is
            // blurred by the surface itself.
            drawInPlace: true
        }

        SubtitleView {
            anchors.fill: parent
            text: view.controller && view.controller.player ? view.controller.player.subtitleText : ""
            controlsShown: viewState.controls.visible
            controlsCover: controlBar.panelCover
        }

        AudioArt {
            anchors.fill: parent
            visible: viewState.audioPicture
            title: viewState.title
            position: viewState.queuePosition
            playing: view.controller ? view.controller.playing : false
        }

        CenterState {
            anchors.fill: parent
            overlay: viewState.centerOverlay
        }

        // Clicks, the wheel and pointer moves over the picture; the layers above let them through.
        MouseArea {
            objectName: "pictureArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            cursorShape: viewState.controls.visible ? Qt.ArrowCursor : Qt.BlankCursor
            // The platform reports the second click of a double click as a double click: it is a
            // tap like the first, and the state tells the two apart by its own 300 ms window.
            onClicked: {
                view.forceActiveFocus()
                viewState.tap()
            }
            onDoubleClicked: {
                view.forceActiveFocus()
                viewState.tap()
            }
            onPositionChanged: viewState.poke()
            onWheel: wheel => viewState.wheel(wheel.angleDelta.y)
        }

        Osd {
            objectName: "osd"
            visible: viewState.osd.shown
            text: viewState.osd.text
            icon: viewState.osd.icon
            x: (parent.width - width) / 2
            y: (parent.height - height) * 0.225
        }

        Fade {
            shown: viewState.controls.visible
            anchors {
                top: parent.top
                left: parent.left
                right: parent.right
            }
            height: viewState.fullScreen ? fullscreenTop.height : titleBar.implicitHeight

            TitleBar {
                id: titleBar
                visible: !viewState.fullScreen
                anchors {
                    top: parent.top
                    left: parent.left
                    right: parent.right
                }
                overlay: true
                showHome: true
                // Over the open queue panel instead, in the window's corner.
                captionButtons: !queueSlot.open
                title: viewState.title
                onOpenClicked: view.openFilesRequested()
                onSettingsClicked: view.settingsRequested()
                onHomeClicked: viewState.home()
            }

            FullscreenTop {
                id: fullscreenTop
                visible: viewState.fullScreen
                anchors {
                    top: parent.top
                    left: parent.left
                    right: parent.right
                }
                title: viewState.title
                onExitClicked: viewState.toggleFullScreen()
            }
        }

        Fade {
            id: controlBarFade
            objectName: "controlBarFade"
            shown: viewState.controls.visible
            anchors {
                left: parent.left
                right: parent.right
                bottom: parent.bottom
            }
            height: controlBar.implicitHeight

            ControlBar {
                id: controlBar
                anchors.fill: parent
                view: viewState
                backdrop: surface
            }
        }
    }

    // The queue panel's place at the right edge.
    Item {
        id: queueSlot

        objectName: "queueSlot"
        anchors {
            top: parent.top
            bottom: parent.bottom
            right: parent.right
        }
        readonly property bool open: view.controller && view.controller.showQueue
        width: open ? queuePanel.width : 0
        clip: true
        Behavior on width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        // Above the panel, the caption buttons in the window's top right corner (the title bar
        // ends at the panel); the strip moves the window like the title bar does.
        Rectangle {
            id: captionStrip
            objectName: "queueCaptionStrip"
            visible: !viewState.fullScreen
            anchors.right: parent.right
            width: queuePanel.width
            height: visible ? Theme.titleBarHeight : 0
            color: "#141217"

            MouseArea {
                property point pressedAt
                property bool moving: false
                anchors.fill: parent
                onPressed: mouse => { pressedAt = Qt.point(mouse.x, mouse.y); moving = false }
                onPositionChanged: mouse => {
                    if (!moving && pressed
                            && Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) >= Qt.styleHints.startDragDistance) {
                        moving = true
                        titleBar.chrome.startMove()
                    }
                }
                onDoubleClicked: titleBar.chrome.toggleMaximizedByQuery()
            }

            WindowButtons {
                anchors.right: parent.right
                anchors.top: parent.top
                chrome: titleBar.chrome
            }
        }

        // Built when the panel opens, gone once it has closed: each opening starts afresh.
        Loader {
            id: queuePanel
            anchors.right: parent.right
            y: captionStrip.height
            width: 330
            height: parent.height - captionStrip.height
            active: queueSlot.width > 0 || (view.controller && view.controller.showQueue)
            sourceComponent: PlaylistPanel {
                controller: view.controller
                shown: view.controller && view.controller.showQueue
                onAddFilesRequested: view.addFilesRequested()
                onSaveQueueRequested: view.saveQueueRequested()
                onCloseRequested: view.controller.toggleQueue(false)
            }
        }
    }

    // ? and F1; Escape, a click outside the card or its button closes it. The view keeps the
    // keyboard meanwhile, so every key still works.
    Loader {
        objectName: "keyboardHelpSlot"
        anchors.fill: parent
        active: viewState.helpShown
        sourceComponent: KeyboardHelpPanel {
            onCloseRequested: viewState.helpShown = false
        }
    }
}
