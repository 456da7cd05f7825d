import QtQuick
import Kavro

// The screen shown while the queue has a current item: the picture edge to edge on black, the
// subtitle lines over it and the title bar in overlay mode on top. A click on the picture plays or
// pauses; the title bar's home chip stops playback (the shell then shows the home screen).
Rectangle {
    id: view

    // The window's PlayerController.
    required property var controller

    // The shell's actions behind the title bar's open button and settings chip.
    signal openFilesRequested()
    signal settingsRequested()

    objectName: "playerView"
    color: "black"
    focus: true

    PlayerViewState {
        id: viewState
        controller: view.controller
    }

    VideoSurface {
        id: surface

        objectName: "videoSurface"
        anchors.fill: parent
        player: view.controller ? view.controller.player : null
    }

    MouseArea {
        objectName: "pictureArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: {
            view.forceActiveFocus()
            viewState.tap()
        }
    }

    SubtitleView {
        anchors.fill: parent
        text: view.controller && view.controller.player ? view.controller.player.subtitleText : ""
    }

    TitleBar {
        anchors {
            top: parent.top
            left: parent.left
            right: parent.right
        }
        overlay: true
        showHome: true
        title: viewState.title
        onOpenClicked: view.openFilesRequested()
        onSettingsClicked: view.settingsRequested()
        onHomeClicked: viewState.home()
    }
}
