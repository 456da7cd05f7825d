import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// A section's title row: an accent icon, the title, and a text button at the right end.
RowLayout {
    id: header

    property string glyph
    property string title
    property string actionGlyph
    property string actionLabel
    property string actionName
    property color actionColor
    signal triggered()

    width: parent ? parent.width : 0
    spacing: Theme.spacingMedium

    Text {
        text: header.glyph
        font.family: Icons.regular
        font.pixelSize: Theme.iconXLarge
        color: Theme.accentColor
    }
    Text {
        Layout.fillWidth: true
        text: header.title
        elide: Text.ElideRight
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.weight: Font.ExtraBold
    }
    AbstractButton {
        id: action
        objectName: header.actionName
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        padding: Theme.spacing
        leftPadding: Theme.spacingMedium
        rightPadding: Theme.spacingLarge
        onClicked: header.triggered()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 10
            color: header.actionColor
            opacity: action.pressed ? 0.16 : action.hovered ? 0.1 : 0
        }
        contentItem: Row {
            spacing: Theme.spacingSmall

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.actionGlyph
                font.family: Icons.regular
                font.pixelSize: Theme.iconMedium
                color: header.actionColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.actionLabel
                color: header.actionColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
    }
}
