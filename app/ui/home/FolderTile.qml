import QtQuick
import QtQuick.Controls
import Kavro

// One quick-access folder: a diagonal gradient tile with the folder's icon and name; a tap picks
// files in the folder, the play button plays all of it. Lifts and glows while the pointer is over it.
Item {
    id: tile

    required property string icon
    required property string label
    required property string path
    required property color colorFrom
    required property color colorTo
    readonly property bool hover: pointer.hovered

    signal browse()
    signal playAll()

    height: 74

    Item {
        id: body
        width: parent.width
        height: parent.height
        y: tile.hover ? -3 : 0
        Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        RoundedShadow {
            anchors.fill: face
            anchors.topMargin: 4
            radius: 16
            blur: tile.hover ? 10 : 8
            spread: tile.hover ? -1 : -2
            color: Theme.alpha(tile.colorTo, tile.hover ? 0.5 : 0.25)
            Behavior on blur { NumberAnimation { duration: 160 } }
            Behavior on spread { NumberAnimation { duration: 160 } }
            Behavior on color { ColorAnimation { duration: 160 } }
        }
        LinearGradientFill {
            id: face
            anchors.fill: parent
            radius: 16
            startColor: tile.colorFrom
            endColor: tile.colorTo
            opacity: tile.hover ? 0.95 : 0.78
            Behavior on opacity { NumberAnimation { duration: 160 } }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tile.browse()
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingLarge
            anchors.right: play.left
            anchors.rightMargin: Theme.spacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingMedium

            Rectangle {
                width: 44
                height: 44
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.2)

                Text {
                    anchors.centerIn: parent
                    text: Icons[tile.icon]
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconXLarge
                    color: "white"
                }
            }
            Text {
                objectName: "tileLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 44 - parent.spacing
                text: tile.label
                color: "white"
                font.pixelSize: Theme.fontLarge
                font.weight: Font.ExtraBold
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                // A label shrunk to fit its tile stays on the others' middle line.
                verticalAlignment: Text.AlignVCenter
            }
        }

        IconButton {
            id: play
            objectName: "quickAccessPlay"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingSmall
            anchors.verticalCenter: parent.verticalCenter
            padding: Theme.spacingXSmall
            glyph: Icons.playCircleFilled
            glyphSize: 32
            tip: AppSettings.tr("Tout lire", "Play all")
            onClicked: tile.playAll()
        }
    }

    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }
}
