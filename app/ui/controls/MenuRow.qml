import QtQuick
import QtQuick.Controls
import Kavro

// One entry of a PopupMenu: a leading slot (the tick when ticked, else the entry's own icon, else
// nothing), then the label: accent and bold when ticked, white otherwise; a detail (a chapter's start
// time) at the right end, muted.
AbstractButton {
    id: row

    property var value
    property bool ticked: false
    // An Icons code shown in the leading slot while the row is not ticked.
    property string glyph: ""
    property string glyphFont: Icons.round
    property color accent: Theme.accentColor
    // The keyboard's current row, drawn like a row under the pointer.
    property bool current: false
    property string detail: ""

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitHeight: Theme.menuRowHeight
    implicitWidth: leftPadding + slot.width + label.implicitWidth
                   + (detail ? Theme.spacingXLarge + detailText.implicitWidth : 0) + rightPadding
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingXLarge

    background: Rectangle {
        color: row.hovered || row.current ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
    }

    contentItem: Row {
        Text {
            id: slot
            objectName: "menuRowSlot"
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.menuSlotWidth
            text: row.ticked ? Icons.check : row.glyph
            font.family: row.ticked ? Icons.round : row.glyphFont
            font.pixelSize: Theme.iconSmall
            color: row.ticked ? row.accent : Qt.rgba(1, 1, 1, 0.7)
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - slot.width - (row.detail ? Theme.spacingXLarge + detailText.implicitWidth : 0)
            text: row.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.fontBody
            font.weight: row.ticked ? Font.Bold : Font.Medium
            color: row.ticked ? row.accent : "white"
        }
        Item {
            visible: row.detail !== ""
            width: Theme.spacingXLarge
            height: 1
        }
        Text {
            id: detailText
            objectName: "menuRowDetail"
            visible: row.detail !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.detail
            font.pixelSize: Theme.fontCaption
            color: Qt.rgba(1, 1, 1, 0.54)
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
