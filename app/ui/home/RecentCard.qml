import QtQuick
import Kavro

// A recently played item (a row of RecentModel): a tap plays it; the close button takes it off the
// list, missing or not.
HomeCard {
    id: recent

    required property string path
    required property string kind
    required property bool missing
    required title
    required detail
    required progress

    signal openRequested()
    signal removeRequested()

    inert: missing
    glyph: kind === "link" ? Icons.language : kind === "audio" ? Icons.musicNote : Icons.movie
    onTapped: recent.openRequested()

    IconButton {
        objectName: "removeRecentButton"
        opacity: recent.hover ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
        glyph: Icons.close
        glyphSize: Theme.iconSmall
        glyphColor: Theme.muted
        hoverColor: Theme.alpha(Theme.text, 0.08)
        tip: AppSettings.tr("Retirer de la liste", "Remove from list")
        onClicked: recent.removeRequested()
    }
}
