import QtQuick
import Kavro

// The shape shared by the home page's recent and playlist cards: rounded tile with a border that
// turns to the accent under the pointer, a lift, an icon square (a play arrow under the pointer), a
// title and a second line, controls at the right end (`trailing`) and an optional progress bar.
// An inert card (a missing file) is dimmed, does not lift and takes no taps.
Item {
    id: card

    property string glyph
    property string title
    property string detail
    property bool inert: false
    // 0-1 along the bottom edge; none when negative.
    property real progress: -1
    readonly property bool hover: pointer.hovered
    // The icon square's face (a texture provider shared by the page's cards).
    property Item iconFace: null
    default property alias trailing: slot.data

    signal tapped()

    implicitHeight: HomeGrid.cardHeight
    height: implicitHeight
    opacity: inert ? 0.5 : 1

    Item {
        id: body
        width: parent.width
        height: parent.height
        y: card.hover && !card.inert ? -2 : 0
        Behavior on y { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }

        Rectangle {
            id: face
            anchors.fill: parent
            radius: 14
            color: card.hover ? Theme.tile : Theme.alpha(Theme.tile, 0.75)
            border.width: 1
            border.color: card.hover ? Theme.alpha(Theme.accentColor, 0.6) : Theme.line
            Behavior on color { ColorAnimation { duration: 140 } }
            Behavior on border.color { ColorAnimation { duration: 140 } }
        }

        MouseArea {
            anchors.fill: parent
            enabled: !card.inert
            cursorShape: card.inert ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: card.tapped()
        }

        Item {
            id: iconSquare
            x: Theme.spacingLarge
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 46

            // The page draws the gradient square once; every card shows that one texture.
            ShaderEffect {
                anchors.fill: parent
                visible: card.iconFace !== null
                property variant source: card.iconFace
            }
            Text {
                objectName: "cardGlyph"
                anchors.centerIn: parent
                text: card.hover && !card.inert ? Icons.playArrow : card.glyph
                font.family: Icons.round
                font.pixelSize: Theme.iconXLarge
                color: "white"
            }
        }

        Column {
            anchors.left: iconSquare.right
            anchors.leftMargin: Theme.spacingLarge
            anchors.right: slot.left
            anchors.rightMargin: Theme.spacingSmall
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingTiny

            Text {
                objectName: "cardTitle"
                width: parent.width
                text: card.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
            }
            Text {
                objectName: "cardDetail"
                width: parent.width
                text: card.detail
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.muted
                font.pixelSize: Theme.fontCaption
            }
        }

        Row {
            id: slot
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingSmall
            anchors.verticalCenter: parent.verticalCenter
        }

        // The bar follows the card's rounded bottom: a strip of a rounded copy of the card.
        Item {
            visible: card.progress >= 0
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            clip: true

            Rectangle {
                y: parent.height - height
                width: parent.width
                height: body.height
                radius: face.radius
                color: Theme.line
            }
            Item {
                objectName: "cardProgress"
                width: parent.width * Math.max(0, Math.min(1, card.progress))
                height: parent.height
                clip: true

                Rectangle {
                    y: parent.height - height
                    width: body.width
                    height: body.height
                    radius: face.radius
                    color: Theme.accentColor
                }
            }
        }
    }

    HoverHandler { id: pointer }
}
