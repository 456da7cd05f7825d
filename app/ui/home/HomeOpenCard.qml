import QtQuick
import QtQuick.Controls
import Kavro

// The home page's open card: open files, play a folder, open a link, and the invitation to drop
// files anywhere on the window (the shell takes the drop).
Item {
    id: card

    required property ShellState shell
    // What the frosted glass blurs: the page's background.
    required property Item backdrop
    // How far the page is scrolled: the blurred part of the backdrop follows the card.
    property real scroll: 0

    objectName: "openCard"
    implicitHeight: content.implicitHeight + 2 * Theme.spacingPage

    RoundedShadow {
        anchors.fill: parent
        radius: 20
        blur: 12
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.35 : 0.12)
    }
    // Frosted glass: the backdrop behind the card, blurred.
    FrostedGlass {
        id: frosted
        objectName: "openCardGlass"
        cover: card
        source: card.backdrop
        backdropName: "openCardBackdrop"
        blur: 18
        sourceRect: {
            // Re-read when the card moves: a scroll, its column moved by a resize, a new size.
            card.scroll, card.x, card.y, card.width, card.height
            card.parent && [card.parent.x, card.parent.y]
            const p = card.mapToItem(card.backdrop, 0, 0)
            return Qt.rect(p.x, p.y, card.width, card.height)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.alpha(Theme.panel, Theme.dark ? 0.45 : 0.85)
        border.width: 1.2
        border.color: Theme.alpha(Theme.accentColor, 0.35)
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingHuge
        spacing: Theme.spacingMedium

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: Theme.alpha(Theme.accentColor, 0.15)
            border.width: 1
            border.color: Theme.alpha(Theme.accentColor, 0.5)

            Text {
                anchors.centerIn: parent
                text: Icons.fileDownload
                font.family: Icons.regular
                font.pixelSize: Theme.iconDisplay
                color: Theme.accentColor
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AppSettings.tr("Glissez ici une vidéo, une musique ou un dossier",
                              "Drop a video, a song or a folder here")
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AppSettings.tr("MP4, MKV, AVI, MOV, MP3, FLAC… tous les formats sont lus",
                              "MP4, MKV, AVI, MOV, MP3, FLAC… every format plays")
            color: Theme.muted
            font.pixelSize: Theme.fontBody
        }
        Item { width: 1; height: Theme.spacingSmall }
        Flow {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, implicitRowWidth)
            spacing: Theme.spacingLarge
            readonly property real implicitRowWidth: openFiles.implicitWidth + openFolder.implicitWidth
                                                     + openLink.implicitWidth + 2 * spacing

            CardButton {
                id: openFiles
                objectName: "openFilesButton"
                filled: true
                glyph: Icons.playArrow
                label: AppSettings.tr("Ouvrir des fichiers", "Open files")
                onClicked: card.shell.commands.openFiles(false)
            }
            CardButton {
                id: openFolder
                objectName: "openFolderButton"
                glyph: Icons.folder
                label: AppSettings.tr("Lire un dossier", "Play a folder")
                onClicked: card.shell.commands.openFolder()
            }
            CardButton {
                id: openLink
                objectName: "openLinkButton"
                glyph: Icons.link
                label: AppSettings.tr("Ouvrir un lien", "Open a link")
                onClicked: card.shell.commands.openUrl()
            }
        }
    }

    // Filled (accent) or outlined button with an icon, as on the open card.
    component CardButton: AbstractButton {
        id: button

        property bool filled: false
        property string glyph
        property string label

        focusPolicy: Qt.NoFocus // keys on the home screen belong to the shell
        hoverEnabled: true
        padding: 0
        implicitWidth: row.implicitWidth + 2 * Theme.spacingXXLarge
        implicitHeight: 44

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 12
            color: button.filled ? Theme.accentColor : Theme.alpha(Theme.tile, 0.6)
            border.width: button.filled ? 0 : 1
            border.color: Theme.line

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: button.filled ? "white" : Theme.text
                opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
            }
        }
        contentItem: Item {
            Row {
                id: row
                anchors.centerIn: parent
                spacing: Theme.spacing

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.glyph
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconMedium
                    color: button.filled ? "white" : Theme.accentColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    color: button.filled ? "white" : Theme.text
                    font.pixelSize: button.filled ? Theme.fontLarge : Theme.fontButton
                    font.weight: button.filled ? Font.Bold : Font.DemiBold
                }
            }
        }
    }
}
