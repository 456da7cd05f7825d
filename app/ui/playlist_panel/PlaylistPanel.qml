import QtQuick
import QtQuick.Controls
import Kavro

// The play queue at the right edge of the player view: the header with the position in the queue,
// the tool row (shuffle, repeat, save, clear, add) and one row per entry. QueueModel reports the
// controller's changes row by row, so the list keeps its place and any drag under way;
// PlaylistPanelState decides the texts, what is enabled and when the list scrolls.
Rectangle {
    id: panel

    required property var controller
    // False while the panel is closing.
    property bool shown: true

    signal addFilesRequested()
    signal saveQueueRequested()
    signal closeRequested()

    // The row being dragged and the gap under it, -1 when none.
    property int dragFrom: -1
    property int dragGap: -1
    // The first follow (centred, at once) is made as soon as the list has a size.
    property bool jumped: false

    // The panel is dark in both modes: the accent as text and state marks readable on it.
    readonly property color accent: Theme.accentTextOnDark

    objectName: "playlistPanel"
    width: 330
    color: "#141217"

    PlaylistPanelState {
        id: panelState
        objectName: "playlistPanelState"
        controller: panel.controller
        onScrollRequested: (offset, animate) => {
            scroll.stop()
            if (animate) {
                scroll.to = offset
                scroll.start()
            } else {
                list.contentY = offset + list.originY
            }
        }
    }

    QueueModel {
        id: queueModel
        objectName: "queueModel"
        controller: panel.controller
    }

    function follow(jump) {
        panelState.follow(panel.shown && panel.visible, list.height > 0 && list.width > 0, jump,
                          list.contentY - list.originY, list.height,
                          Math.max(0, list.contentHeight - list.height))
    }

    function openFollow() {
        if (panel.jumped || list.height <= 0)
            return
        panel.jumped = true
        panel.follow(true)
    }

    Connections {
        target: panel.controller
        function onChanged() { Qt.callLater(panel.follow, false) }
    }
    Component.onCompleted: Qt.callLater(panel.openFollow)

    // A compact icon button of the tool row.
    component Toggle: IconButton {
        glyphSize: 20
        padding: 6
        glyphColor: Qt.rgba(1, 1, 1, 0.6)
        disabledColor: Qt.rgba(1, 1, 1, 0.24)
        activeColor: panel.accent
        restColor: active ? Qt.rgba(panel.accent.r, panel.accent.g, panel.accent.b, 0.2) : "transparent"
    }

    Item {
        id: header
        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: 52

        Row {
            anchors { fill: parent; leftMargin: 16; rightMargin: 6 }
            spacing: 0

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.queueMusic
                font.family: Icons.round
                font.pixelSize: 22
                color: panel.accent
            }
            Item { width: 10; height: 1 }
            Text {
                objectName: "queueHeader"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22 - 10 - closeButton.width
                text: panelState.header
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            IconButton {
                id: closeButton
                objectName: "queueClose"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.close
                glyphSize: 20
                glyphColor: Qt.rgba(1, 1, 1, 0.7)
                tip: panelState.closeTip
                onClicked: panel.closeRequested()
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Qt.rgba(1, 1, 1, 0.12)
        }
    }

    Item {
        id: tools
        anchors { top: header.bottom; left: parent.left; right: parent.right }
        height: 8 + 36 + 4

        Row {
            anchors { left: parent.left; leftMargin: 10; top: parent.top; topMargin: 8 }
            Toggle {
                objectName: "queueShuffle"
                glyph: Icons.shuffle
                tip: panelState.shuffleTip
                active: panelState.shuffleActive
                onClicked: panel.controller.toggleShuffle()
            }
            Toggle {
                objectName: "queueRepeat"
                glyph: panelState.repeatOne ? Icons.repeatOne : Icons.repeat
                tip: panelState.repeatTip
                active: panelState.repeatActive
                onClicked: panel.controller.cycleRepeat()
            }
            Toggle {
                objectName: "queueSave"
                glyph: Icons.save
                glyphFont: Icons.outlined
                tip: panelState.saveTip
                onClicked: panel.saveQueueRequested()
            }
            Toggle {
                objectName: "queueClear"
                glyph: Icons.playlistRemove
                tip: panelState.clearTip
                enabled: panelState.clearEnabled
                onClicked: panel.controller.clearOthers()
            }
        }

        AbstractButton {
            id: addButton
            objectName: "queueAdd"
            anchors { right: parent.right; rightMargin: 6; top: parent.top; topMargin: 8 }
            height: 36
            leftPadding: 10
            rightPadding: 12
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            background: Rectangle {
                radius: height / 2
                color: addButton.hovered ? Qt.rgba(panel.accent.r, panel.accent.g, panel.accent.b, 0.14) : "transparent"
            }
            contentItem: Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.add
                    font.family: Icons.round
                    font.pixelSize: 20
                    color: panel.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: panelState.addLabel
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: panel.accent
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: panel.addFilesRequested()
        }
    }

    ListView {
        id: list
        objectName: "queueList"
        anchors { top: tools.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        clip: true
        model: queueModel
        boundsBehavior: Flickable.StopAtBounds
        interactive: panel.dragFrom < 0
        footer: Item { width: 1; height: 12 }
        onHeightChanged: panel.openFollow()

        delegate: QueueRow {
            owner: panel
            rules: panelState
            controller: panel.controller
        }

        NumberAnimation {
            id: scroll
            target: list
            property: "contentY"
            duration: 250
            easing.type: Easing.OutCubic
        }

        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    }
}
