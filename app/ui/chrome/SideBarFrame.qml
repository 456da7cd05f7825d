import QtQuick
import QtQuick.Controls
import Kavro

// The side column and the strip that folds it away or brings it back; the state is the sidebar
// setting, so it survives restarts.
Row {
    id: frame

    objectName: "sideBarFrame"

    Item {
        objectName: "sideBarHolder"
        height: frame.height
        width: AppSettings.sidebar ? Theme.sideBarWidth : 0
        clip: true
        Behavior on width { NumberAnimation { duration: Theme.sideAnimation; easing.type: Easing.OutCubic } }

        SideBar {
            anchors.right: parent.right
            height: parent.height
            visible: parent.width > 0
        }
    }

    Rectangle {
        id: strip

        objectName: "sideStrip"
        width: Theme.sideStripWidth
        height: frame.height
        color: Theme.sideStrip

        Text {
            anchors.centerIn: parent
            text: AppSettings.sidebar ? Icons.chevronLeft : Icons.chevronRight
            font.family: Icons.regular
            font.pixelSize: Theme.iconXSmall
            color: "white"
        }

        MouseArea {
            id: mouse

            // Where the pointer came to rest: the tooltip shows there, not at the top of the strip,
            // which is as tall as the window.
            property point restAt

            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: AppSettings.sidebar = !AppSettings.sidebar
            onPositionChanged: mouse => {
                if (!stripTip.visible)
                    restAt = Qt.point(mouse.x, mouse.y)
            }
        }

        ToolTip {
            id: stripTip
            objectName: "sideStripTip"
            visible: mouse.containsMouse
            delay: Theme.tooltipDelay
            text: AppSettings.sidebar ? AppSettings.tr("Replier la colonne", "Collapse the column")
                                      : AppSettings.tr("Déplier la colonne", "Expand the column")
            // Beside the pointer, below and to the right of its tip.
            x: mouse.restAt.x + Theme.spacingLarge
            y: mouse.restAt.y + Theme.spacingXLarge
        }
    }
}
