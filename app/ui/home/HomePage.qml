import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// The home screen's page, right of the side column, in one scrollable column at most 980 wide: the
// headline, the open card, the quick-access folders, the saved playlists, the recent items and a
// reminder of the player's keys. The lists are models that follow their stores, so a change moves,
// adds or removes cards instead of building the page again.
Item {
    id: page

    required property ShellState shell
    // The keyboard help asked for from the shortcuts' hint.
    property bool helpShown: false

    objectName: "homePage"
    clip: true

    // The cards' icon square: an accent gradient drawn once and shared by every card as a texture,
    // so a page of many cards costs one off-screen picture, not one per card.
    LinearGradientFill {
        id: iconGradient
        width: 46
        height: 46
        radius: 12
        startColor: Theme.mix(Theme.accentColor, "white", 0.15)
        endColor: Theme.mix(Theme.accentColor, "black", 0.35)
    }
    ShaderEffectSource {
        id: sharedIconFace
        width: 46
        height: 46
        visible: false
        sourceItem: iconGradient
        hideSource: true
        smooth: true
    }

    RecentModel { id: recentItems }
    SavedPlaylistModel { id: savedPlaylists }
    QuickAccessModel { id: quickFolders }

    // Dark: the picture under a veil of the workspace colour; light: the workspace colour alone.
    Item {
        id: backdrop
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: Theme.workspace
        }
        Image {
            anchors.fill: parent
            visible: Theme.dark
            source: "image://picture/home_bg.jpg"
            fillMode: Image.PreserveAspectCrop
            opacity: 0.9
            asynchronous: true
        }
        RadialGradientFill {
            anchors.fill: parent
            center: Qt.point(width / 2, height / 2 - 0.35 * height / 2)
            horizontalRadius: 1.1 * Math.min(width, height)
            verticalRadius: horizontalRadius
            centerColor: Theme.alpha(Theme.workspace, Theme.dark ? 0.35 : 0.9)
            edgeColor: Theme.alpha(Theme.workspace, Theme.dark ? 0.85 : 1)
        }
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * Theme.spacingPage)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(980, parent.width - 2 * Theme.spacingHuge)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(Theme.spacingPage, (page.height - implicitHeight) / 2)
            spacing: Theme.spacingHuge

            Headline {
                anchors.horizontalCenter: parent.horizontalCenter
            }

            HomeOpenCard {
                width: parent.width
                shell: page.shell
                backdrop: backdrop
                scroll: scroller.contentY
            }

            // The quick-access folders: nothing at all when the profile has none of them.
            Flow {
                id: tiles
                objectName: "quickAccess"
                width: parent.width
                visible: quickFolders.count > 0
                spacing: HomeGrid.gap
                readonly property real cell: HomeGrid.cellWidth(width, HomeGrid.tileColumns(width))

                Repeater {
                    model: quickFolders
                    delegate: FolderTile {
                        required property int index
                        objectName: "quickAccessTile_" + index
                        width: tiles.cell
                        onBrowse: page.shell.commands.browseFolder(path)
                        onPlayAll: page.shell.commands.playFolder(path, page)
                    }
                }
            }

            Column {
                id: playlistsSection
                width: parent.width
                spacing: Theme.spacingLarge

                HomeSectionHeader {
                    objectName: "playlistsHeader"
                    glyph: Icons.queueMusic
                    title: AppSettings.tr("Mes listes de lecture", "My playlists")
                    actionGlyph: Icons.add
                    actionLabel: AppSettings.tr("Nouvelle liste", "New playlist")
                    actionName: "newPlaylistButton"
                    actionColor: Theme.accentColor
                    onTriggered: page.shell.commands.newPlaylist()
                }

                // Only the cards in view exist (ShownCellsModel): a collection of thousands of playlists
                // builds what fits on the screen, not every card.
                Item {
                    id: playlistGrid
                    objectName: "playlistGrid"
                    width: parent.width
                    visible: savedPlaylists.count > 0
                    readonly property int columns: HomeGrid.cardColumns(width)
                    readonly property real cell: HomeGrid.cellWidth(width, columns)
                    readonly property real rowHeight: HomeGrid.cardHeight
                    height: HomeGrid.gridHeight(savedPlaylists.count, columns, rowHeight)
                    // Where the grid starts in the page's scrolled content.
                    readonly property real topInPage: column.y + playlistsSection.y + y

                    ShownCellsModel {
                        id: shownPlaylists
                        source: savedPlaylists
                        columns: playlistGrid.columns
                        rowHeight: playlistGrid.rowHeight
                        viewTop: scroller.contentY - playlistGrid.topInPage
                        viewBottom: scroller.contentY + scroller.height - playlistGrid.topInPage
                    }

                    Repeater {
                        model: shownPlaylists
                        delegate: PlaylistCard {
                            id: card
                            required property int cell
                            objectName: "playlistCard_" + cell
                            x: (cell % playlistGrid.columns) * (playlistGrid.cell + HomeGrid.gap)
                            y: Math.floor(cell / playlistGrid.columns) * (playlistGrid.rowHeight + HomeGrid.gap)
                            width: playlistGrid.cell
                            iconFace: sharedIconFace
                            onPlayRequested: page.shell.playlistActions.run("play", playlist, card)
                            onActionChosen: action => page.shell.playlistActions.run(action, playlist, card)
                        }
                    }
                }

                Text {
                    objectName: "noPlaylistsText"
                    width: parent.width
                    visible: savedPlaylists.count === 0
                    wrapMode: Text.Wrap
                    text: AppSettings.tr("Aucune liste pour l'instant. Créez-en une ici, ou ouvrez plusieurs fichiers puis enregistrez la liste (Ctrl+S).",
                                         "No playlist yet. Create one here, or open several files then save the list (Ctrl+S).")
                    color: Theme.muted
                    font.pixelSize: Theme.fontSmall
                }
            }

            // Only while the history holds something.
            Column {
                objectName: "recentSection"
                width: parent.width
                spacing: Theme.spacingLarge
                visible: recentItems.count > 0

                HomeSectionHeader {
                    glyph: Icons.history
                    title: AppSettings.tr("Reprendre", "Continue")
                    actionGlyph: Icons.deleteSweep
                    actionLabel: AppSettings.tr("Tout effacer", "Clear all")
                    actionName: "clearHistoryButton"
                    actionColor: Theme.muted
                    onTriggered: recentItems.clear()
                }

                Flow {
                    id: recentGrid
                    width: parent.width
                    spacing: HomeGrid.gap
                    readonly property real cell: HomeGrid.cellWidth(width, HomeGrid.cardColumns(width))

                    Repeater {
                        model: recentItems
                        delegate: RecentCard {
                            required property int index
                            objectName: "recentCard_" + index
                            width: recentGrid.cell
                            iconFace: sharedIconFace
                            onOpenRequested: page.shell.commands.openPath(path)
                            onRemoveRequested: recentItems.remove(path)
                        }
                    }
                }
            }

            ShortcutsHint {
                width: parent.width
                onHelpRequested: page.helpShown = true
            }
        }
    }

    Loader {
        objectName: "homeKeyboardHelpSlot"
        anchors.fill: parent
        active: page.helpShown
        sourceComponent: KeyboardHelpPanel {
            takesFocus: true
            Component.onCompleted: forceActiveFocus()
            onCloseRequested: page.helpShown = false
        }
    }

    // The logo with its glow, the name with "PLAYER" in the accent, the tagline.
    component Headline: Row {
        objectName: "homeHeadline"
        spacing: Theme.spacingXXLarge

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 76
            height: 76

            SoftShadow {
                objectName: "logoGlow"
                source: logo
                blur: 11
                spread: 0.25
                color: Theme.alpha(Theme.accentColor, 0.45)
            }
            Image {
                id: logo
                anchors.fill: parent
                source: "qrc:/assets/logo.png"
                sourceSize: Qt.size(152, 152)
                smooth: true
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingTiny

            Text {
                objectName: "homeTitle"
                textFormat: Text.StyledText
                text: "KAVRO <font color=\"" + Theme.accentColor + "\">PLAYER</font>"
                color: Theme.text
                font.pixelSize: 38
                font.weight: Font.Black
                font.letterSpacing: 1.2
            }
            Text {
                text: AppSettings.tr("Vos vidéos et votre musique, tout simplement.",
                                     "Your videos and music, made simple.")
                color: Theme.muted
                font.pixelSize: Theme.fontLarge
            }
        }
    }
}
