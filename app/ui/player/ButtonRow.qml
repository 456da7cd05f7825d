import QtQuick
import QtQuick.Layouts
import Kavro

// The control bar's row of buttons, left to right: queue navigation around the play button, the
// ten-second jumps, the volume, the time; at the right the speed, subtitle and audio menus, the
// snapshot, the picture fit, always on top, the queue panel and full screen.
RowLayout {
    id: row

    required property ControlBarState bar
    property color accent: Theme.accentColor

    spacing: 0

    IconButton {
        objectName: "previousButton"
        glyph: Icons.skipPrevious
        tip: AppSettings.tr("Précédent (P)", "Previous (P)")
        onClicked: row.bar.previous()
    }
    Item { implicitWidth: 4 }
    PlayButton {
        playing: row.bar.playing
        accent: row.accent
        tip: row.bar.playTip
        onClicked: row.bar.togglePlay()
    }
    Item { implicitWidth: 4 }
    IconButton {
        objectName: "nextButton"
        glyph: Icons.skipNext
        enabled: row.bar.nextEnabled
        tip: AppSettings.tr("Suivant (N)", "Next (N)")
        onClicked: row.bar.next()
    }
    Item { implicitWidth: 6 }
    IconButton {
        objectName: "backButton"
        glyph: Icons.replay10
        tip: AppSettings.tr("Reculer de 10 s (J)", "Back 10 s (J)")
        onClicked: row.bar.seekBack()
    }
    IconButton {
        objectName: "forwardButton"
        glyph: Icons.forward10
        tip: AppSettings.tr("Avancer de 10 s (L)", "Forward 10 s (L)")
        onClicked: row.bar.seekForward()
    }
    Item { implicitWidth: 6 }
    VolumeGroup {
        bar: row.bar
        accent: row.accent
    }
    Item { implicitWidth: 12 }
    TimeText {
        id: time
        // Out of sight the text keeps its last value: a clock ticking behind the faded controls
        // would have the whole window drawn again every second.
        Binding on text {
            when: time.visible
            value: row.bar.timeText
            restoreMode: Binding.RestoreNone
        }
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: implicitWidth
        Layout.maximumWidth: implicitWidth
    }
    Item { Layout.fillWidth: true }

    BarMenu {
        id: speedMenu
        objectName: "speedMenu"
        bar: row.bar
        accent: row.accent
        entries: row.bar.speedEntries
        padding: 6
        onChosen: value => row.bar.chooseSpeed(value)

        Pill {
            objectName: "speedPill"
            anchors.centerIn: parent
            text: row.bar.speedText
            highlighted: row.bar.speedHighlighted
            accent: row.accent
            tip: AppSettings.tr("Vitesse", "Speed")
            onClicked: speedMenu.open()
        }
    }
    BarMenu {
        id: subtitleMenu
        objectName: "subtitleMenu"
        bar: row.bar
        accent: row.accent
        entries: row.bar.subtitleEntries
        onChosen: value => row.bar.chooseSubtitle(value)

        IconButton {
            objectName: "subtitleButton"
            glyph: row.bar.subtitlesOn ? Icons.closedCaption : Icons.closedCaptionOff
            glyphFont: row.bar.subtitlesOn ? Icons.round : Icons.outlined
            active: row.bar.subtitlesOn
            activeColor: row.accent
            tip: AppSettings.tr("Sous-titres", "Subtitles")
            onClicked: subtitleMenu.open()
        }
    }
    BarMenu {
        id: audioMenu
        objectName: "audioMenu"
        visible: row.bar.audioMenuShown
        bar: row.bar
        accent: row.accent
        entries: row.bar.audioEntries
        onChosen: value => row.bar.chooseAudio(value)

        IconButton {
            objectName: "audioButton"
            glyph: Icons.translate
            glyphSize: 22
            tip: AppSettings.tr("Langue audio", "Audio language")
            onClicked: audioMenu.open()
        }
    }
    IconButton {
        objectName: "snapshotButton"
        glyph: Icons.photoCamera
        glyphFont: Icons.outlined
        tip: AppSettings.tr("Capture d'image (S)", "Snapshot (S)")
        onClicked: row.bar.snapshot()
    }
    IconButton {
        objectName: "fitButton"
        glyph: Icons[row.bar.fitIcon]
        tip: row.bar.fitTip
        onClicked: row.bar.cycleFit()
    }
    IconButton {
        objectName: "onTopButton"
        glyph: Icons.pushPin
        glyphFont: row.bar.onTop ? Icons.round : Icons.outlined
        active: row.bar.onTop
        activeColor: row.accent
        tip: AppSettings.tr("Toujours visible (T)", "Always on top (T)")
        onClicked: row.bar.toggleOnTop()
    }
    IconButton {
        objectName: "queueButton"
        glyph: Icons.playlistPlay
        active: row.bar.queueOpen
        activeColor: row.accent
        tip: AppSettings.tr("Liste de lecture (Q)", "Playlist (Q)")
        onClicked: row.bar.toggleQueue()
    }
    IconButton {
        objectName: "fullScreenButton"
        glyph: Icons[row.bar.fullScreenIcon]
        glyphSize: 28
        tip: row.bar.fullScreenTip
        onClicked: row.bar.toggleFullScreen()
    }
}
