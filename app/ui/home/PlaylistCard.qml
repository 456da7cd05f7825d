import QtQuick
import Kavro

// A saved playlist (a row of SavedPlaylistModel): a tap plays it; the dots button opens its menu.
HomeCard {
    id: saved

    required property string name
    required property string countText
    required property var playlist

    signal playRequested()
    // "play", "add", "rename", "export" or "delete".
    signal actionChosen(string action)

    title: name
    detail: countText
    glyph: Icons.queueMusic
    onTapped: saved.playRequested()

    IconButton {
        id: more
        objectName: "playlistMenuButton"
        glyph: Icons.moreVert
        glyphSize: Theme.iconMedium
        glyphColor: Theme.muted
        hoverColor: Theme.alpha(Theme.text, 0.08)
        tip: AppSettings.tr("Modifier la liste", "Edit the playlist")
        // The menu is made on first use: a page of many cards stays quick to build.
        onClicked: {
            menuLoader.active = true
            menuLoader.item.toggle()
        }

        Loader {
            id: menuLoader
            active: false
            sourceComponent: Component {
                PopupMenu {
                    objectName: "playlistMenu"
                    trigger: more
                    x: more.width - width
                    entries: [
                        { value: "play", label: AppSettings.tr("Lire", "Play"), icon: "playArrow" },
                        { value: "add", label: AppSettings.tr("Ajouter des fichiers…", "Add files…"), icon: "add" },
                        { value: "rename", label: AppSettings.tr("Renommer…", "Rename…"), icon: "edit" },
                        { value: "export", label: AppSettings.tr("Exporter en .m3u8…", "Export as .m3u8…"), icon: "saveAlt" },
                        { value: "delete", label: AppSettings.tr("Supprimer", "Delete"), icon: "deleteOutline" }
                    ]
                    onChosen: value => saved.actionChosen(value)
                }
            }
        }
    }
}
