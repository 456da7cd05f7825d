import QtQuick
import QtQuick.Controls
import Kavro

// Minimise, maximise or restore, and close. The glyphs come from the Segoe icon font where the
// system has it and are drawn as lines otherwise.
Row {
    id: buttons

    // The title bar's chrome helper: one per bar, so the redraw nudge after a restore runs once.
    required property WindowChrome chrome
    readonly property bool maximized: chrome.maximized

    objectName: "windowButtons"

    Caption {
        objectName: "captionMinimize"
        glyph: 0xE921
        tip: AppSettings.tr("Réduire", "Minimize")
        onTapped: buttons.chrome.minimize()
    }

    Caption {
        objectName: "captionMaximize"
        glyph: buttons.chrome.maximized ? 0xE923 : 0xE922
        tip: buttons.chrome.maximized ? AppSettings.tr("Restaurer", "Restore") : AppSettings.tr("Agrandir", "Maximize")
        onTapped: buttons.chrome.toggleMaximized()
    }

    Caption {
        objectName: "captionClose"
        glyph: 0xE8BB
        closeButton: true
        tip: AppSettings.tr("Fermer", "Close")
        onTapped: buttons.chrome.close()
    }

    component Caption: Rectangle {
        id: caption

        property int glyph
        property string tip
        property bool closeButton: false

        signal tapped()

        width: Theme.captionWidth
        height: Theme.captionHeight
        color: !mouse.containsMouse ? "transparent"
             : closeButton ? Theme.closeHover : Qt.rgba(1, 1, 1, 0.14)

        Text {
            anchors.centerIn: parent
            visible: Theme.captionFont !== ""
            text: String.fromCharCode(caption.glyph)
            font.family: Theme.captionFont
            font.pixelSize: Theme.captionGlyphSize
            color: "white"
        }

        CaptionGlyph {
            anchors.fill: parent
            visible: Theme.captionFont === ""
            glyph: caption.glyph
            color: "white"
        }

        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: caption.tapped()
        }

        ToolTip.visible: mouse.containsMouse
        ToolTip.text: tip
        ToolTip.delay: Theme.captionTooltipDelay
    }
}
