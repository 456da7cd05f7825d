import QtQuick
import QtQuick.Controls
import Kavro

// One entry of the queue panel: the position (or graphic_eq for the current item), the kind of
// media, the title with its chapter count once known, and a remove button while the pointer is over
// the row. A click plays the entry;
// pressing and moving drags it at once, and the drop reorders the queue.
Item {
    id: row

    required property int index
    required property string title
    required property int kind
    required property bool current
    // "12 chapters"; empty until the item has been loaded, or without chapters.
    required property string chapters
    required property var owner
    required property var rules
    required property var controller

    readonly property bool dragging: owner.dragFrom === index
    readonly property color accent: owner.accent

    objectName: "queueRow" + index
    width: ListView.view ? ListView.view.width : 0
    height: 48
    z: dragging ? 2 : 0

    // While another row is dragged, this one moves aside to open the gap under the pointer.
    transform: Translate {
        y: row.rules.dragShift(row.index, row.owner.dragFrom, row.owner.dragGap) * 48
        Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        id: card
        objectName: "queueRowCard"
        x: 8
        y: 2
        width: row.width - 16
        height: 44
        radius: 10
        color: row.dragging ? "transparent"
                            : row.current ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.22)
                                          : rowHover.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"

        HoverHandler {
            id: rowHover
            cursorShape: Qt.PointingHandCursor
        }

        MouseArea {
            id: press
            anchors.fill: parent
            drag.target: card
            drag.axis: Drag.YAxis
            drag.threshold: 3
            drag.onActiveChanged: {
                if (drag.active)
                    row.owner.dragFrom = row.index
            }
            onPositionChanged: {
                if (row.dragging)
                    row.owner.dragGap = row.rules.gapAt(row.y + card.y - 2, row.index)
            }
            onReleased: {
                if (!row.dragging)
                    return
                const from = row.index
                const gap = row.owner.dragGap
                row.owner.dragFrom = -1
                row.owner.dragGap = -1
                card.y = 2
                row.rules.drop(from, gap)
            }
            onClicked: {
                if (!row.dragging)
                    row.controller.playAt(row.index)
            }
        }

        Row {
            anchors { fill: parent; leftMargin: 10; rightMargin: 2 }

            Item {
                width: 30
                height: parent.height
                Text {
                    anchors.centerIn: parent
                    visible: row.current
                    text: Icons.graphicEq
                    font.family: Icons.round
                    font.pixelSize: 20
                    color: row.accent
                }
                Text {
                    anchors.centerIn: parent
                    visible: !row.current
                    text: row.index + 1
                    font.pixelSize: Theme.fontLabel
                    color: Qt.rgba(1, 1, 1, 0.38)
                }
            }
            Text {
                objectName: "queueRowKind"
                anchors.verticalCenter: parent.verticalCenter
                text: row.kind === QueueModel.Link ? Icons.language
                      : row.kind === QueueModel.Audio ? Icons.musicNote : Icons.movie
                font.family: row.kind === QueueModel.Video ? Icons.outlined : Icons.round
                font.pixelSize: 18
                color: row.current ? row.accent : Qt.rgba(1, 1, 1, 0.54)
            }
            Item { width: 10; height: 1 }
            Text {
                id: titleText
                objectName: "queueRowTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 30 - 18 - 10 - removeButton.width
                       - (chapterCount.visible ? chapterCount.width : 0)
                text: row.title
                font.pixelSize: Theme.fontSmall
                font.weight: row.current ? Font.Bold : Font.Medium
                color: row.current ? "white" : Qt.rgba(1, 1, 1, 0.7)
                elide: Text.ElideRight
                maximumLineCount: 1

                HoverHandler { id: titleHover }
                ToolTip.visible: titleHover.hovered && !row.dragging
                ToolTip.delay: 700
                ToolTip.text: row.title
            }
            Text {
                id: chapterCount
                objectName: "queueRowChapters"
                visible: row.chapters !== ""
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 6
                text: row.chapters
                font.pixelSize: Theme.fontCaption
                color: Qt.rgba(1, 1, 1, 0.38)
            }
            IconButton {
                id: removeButton
                objectName: "queueRowRemove"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.close
                glyphSize: 18
                padding: 5
                glyphColor: Qt.rgba(1, 1, 1, 0.6)
                tip: row.rules.removeTip
                opacity: rowHover.hovered && !row.dragging ? 1 : 0
                onClicked: row.controller.removeAt(row.index)
            }
        }
    }
}
