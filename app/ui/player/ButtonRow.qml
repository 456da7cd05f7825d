import QtQuick
import QtQuick.Layouts
import Kavro

// The control bar's row of buttons, left to right: queue navigation around the play button, the
// ten-second jumps, the volume, the time; at the right the chapter menu (for items with chapters),
// the speed, subtitle and audio menus, the snapshot, the picture fit, always on top, the queue panel
// and full screen.
//
// In a narrow window every control stays reachable: the flexible space goes first, then the
// controls with an overflow rank move into the overflow menu at the row's end (the least used, the
// highest rank, first), then the volume slider narrows and the time text shrinks. A control of the
// row takes part by its `overflowRank`, `overflowed`, `wanted` and its entry (BarButton, BarMenu).
RowLayout {
    id: row

    required property ControlBarState bar
    property color accent: Theme.accentColor
    // The accent where it marks a state or colours text on the dark panel, readable there.
    property color mark: Theme.accentMarkOnDark
    property color textAccent: Theme.accentTextOnDark

    // The row's pieces as the fit sees them, and the fit for the row's width.
    readonly property var fit: {
        const pieces = []
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            const wanted = c !== overflowMenu && (c.wanted === undefined || c.wanted)
            const piece = { width: wanted ? (c.fullWidth !== undefined ? c.fullWidth : c.implicitWidth) : 0,
                            rank: wanted && c.overflowRank ? c.overflowRank : 0 }
            if (c.minimumWidth !== undefined)
                piece.minWidth = c.minimumWidth
            pieces.push(piece)
        }
        return RowFitter.fit(width, pieces, overflowMenu.implicitWidth)
    }
    // The controls now in the overflow menu, as its entries (value: the child's index).
    readonly property var overflowEntries: {
        const entries = []
        for (let i = 0; i < children.length && i < fit.overflowed.length; ++i) {
            const c = children[i]
            if (fit.overflowed[i])
                entries.push({ value: i, label: c.overflowLabel, glyph: c.overflowGlyph,
                               glyphFont: c.overflowGlyphFont, ticked: c.overflowTicked === true })
        }
        return entries
    }

    onFitChanged: {
        for (let i = 0; i < children.length && i < fit.overflowed.length; ++i) {
            const c = children[i]
            if (c.overflowed !== undefined)
                c.overflowed = fit.overflowed[i]
            if (c === volume)
                volume.sliderWidth = fit.widths[i] - (volume.fullWidth - 96)
        }
    }

    objectName: "buttonRow"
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
    BarButton {
        objectName: "backButton"
        overflowRank: 5
        glyph: Icons.replay10
        tip: AppSettings.tr("Reculer de 10 s (J)", "Back 10 s (J)")
        onClicked: row.bar.seekBack()
    }
    BarButton {
        objectName: "forwardButton"
        overflowRank: 5
        glyph: Icons.forward10
        tip: AppSettings.tr("Avancer de 10 s (L)", "Forward 10 s (L)")
        onClicked: row.bar.seekForward()
    }
    Item { implicitWidth: 6 }
    VolumeGroup {
        id: volume
        bar: row.bar
        accent: row.textAccent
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
        readonly property real minimumWidth: 0
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: implicitWidth
        Layout.maximumWidth: implicitWidth
    }
    Item { Layout.fillWidth: true }

    BarMenu {
        id: chapterMenu
        objectName: "chapterMenu"
        wanted: row.bar.chaptersShown
        overflowRank: 6
        overflowLabel: chapterButton.tip
        overflowGlyph: chapterButton.glyph
        bar: row.bar
        accent: row.textAccent
        entries: row.bar.chapterEntries
        onChosen: value => row.bar.chooseChapter(value)

        IconButton {
            id: chapterButton
            objectName: "chapterButton"
            glyph: Icons.toc
            tip: row.bar.chaptersTip
            onClicked: chapterMenu.open()
        }
    }
    BarMenu {
        id: speedMenu
        objectName: "speedMenu"
        overflowRank: 4
        overflowLabel: AppSettings.tr("Vitesse", "Speed") + "  " + row.bar.speedText
        overflowGlyph: Icons.speed
        bar: row.bar
        accent: row.textAccent
        entries: row.bar.speedEntries
        padding: 6
        onChosen: value => row.bar.chooseSpeed(value)

        Pill {
            objectName: "speedPill"
            anchors.centerIn: parent
            text: row.bar.speedText
            highlighted: row.bar.speedHighlighted
            accent: row.textAccent
            tip: AppSettings.tr("Vitesse", "Speed")
            onClicked: speedMenu.open()
        }
    }
    BarMenu {
        id: subtitleMenu
        objectName: "subtitleMenu"
        overflowRank: 3
        overflowLabel: subtitleButton.tip
        overflowGlyph: subtitleButton.glyph
        overflowGlyphFont: subtitleButton.glyphFont
        bar: row.bar
        accent: row.textAccent
        entries: row.bar.subtitleEntries
        onChosen: value => row.bar.chooseSubtitle(value)

        IconButton {
            id: subtitleButton
            objectName: "subtitleButton"
            glyph: row.bar.subtitlesOn ? Icons.closedCaption : Icons.closedCaptionOff
            glyphFont: row.bar.subtitlesOn ? Icons.round : Icons.outlined
            active: row.bar.subtitlesOn
            activeColor: row.mark
            tip: AppSettings.tr("Sous-titres", "Subtitles")
            onClicked: subtitleMenu.open()
        }
    }
    BarMenu {
        id: audioMenu
        objectName: "audioMenu"
        wanted: row.bar.audioMenuShown
        overflowRank: 6
        overflowLabel: audioButton.tip
        overflowGlyph: audioButton.glyph
        bar: row.bar
        accent: row.textAccent
        entries: row.bar.audioEntries
        onChosen: value => row.bar.chooseAudio(value)

        IconButton {
            id: audioButton
            objectName: "audioButton"
            glyph: Icons.translate
            glyphSize: 22
            tip: AppSettings.tr("Langue audio", "Audio language")
            onClicked: audioMenu.open()
        }
    }
    BarButton {
        objectName: "snapshotButton"
        overflowRank: 9
        glyph: Icons.photoCamera
        glyphFont: Icons.outlined
        tip: AppSettings.tr("Capture d'image (S)", "Snapshot (S)")
        onClicked: row.bar.snapshot()
    }
    BarButton {
        objectName: "fitButton"
        overflowRank: 7
        glyph: Icons[row.bar.fitIcon]
        tip: row.bar.fitTip
        onClicked: row.bar.cycleFit()
    }
    BarButton {
        objectName: "onTopButton"
        overflowRank: 8
        glyph: Icons.pushPin
        glyphFont: row.bar.onTop ? Icons.round : Icons.outlined
        active: row.bar.onTop
        activeColor: row.mark
        tip: AppSettings.tr("Toujours visible (T)", "Always on top (T)")
        onClicked: row.bar.toggleOnTop()
    }
    BarButton {
        objectName: "queueButton"
        overflowRank: 2
        glyph: Icons.playlistPlay
        active: row.bar.queueOpen
        activeColor: row.mark
        tip: AppSettings.tr("Liste de lecture (Q)", "Playlist (Q)")
        onClicked: row.bar.toggleQueue()
    }
    BarButton {
        objectName: "fullScreenButton"
        overflowRank: 1
        glyph: Icons[row.bar.fullScreenIcon]
        glyphSize: 28
        tip: row.bar.fullScreenTip
        onClicked: row.bar.toggleFullScreen()
    }

    // The controls that had no room, at the row's end.
    BarMenu {
        id: overflowMenu
        objectName: "overflowMenu"
        wanted: row.fit.overflow
        bar: row.bar
        accent: row.textAccent
        entries: row.overflowEntries
        onChosen: value => row.children[value].activate(overflowMenu)

        IconButton {
            objectName: "overflowButton"
            glyph: Icons.moreHoriz
            tip: AppSettings.tr("Plus de commandes", "More controls")
            onClicked: overflowMenu.open()
        }
    }
}
