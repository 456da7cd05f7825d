import QtQuick
import Kavro

// The keyboard help over the player or the home page: a veil, and a card listing every key of the
// player view's map by section, from the key map's own table (KeyboardHelp). A click outside the
// card, the close button or Escape closes it.
Item {
    id: panel

    // On the home page the panel takes the keyboard for Escape; over the player the view keeps it.
    property bool takesFocus: false
    property color accent: Theme.accentColor

    signal closeRequested()

    objectName: "keyboardHelp"
    focus: takesFocus && visible
    Keys.onEscapePressed: panel.closeRequested()

    KeyboardHelp {
        id: help
        columnCount: help.columnCountFor(card.width - 2 * card.pad)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6)
    }

    // Takes every press and hover outside the card, so nothing under the panel reacts.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: panel.closeRequested()
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card

        readonly property int pad: Theme.spacingHuge
        readonly property int columnGap: Theme.spacingPage
        readonly property real columnWidth: (width - 2 * pad - (help.columnCount - 1) * columnGap) / help.columnCount

        objectName: "keyboardHelpCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingHuge, 1040)
        height: Math.min(parent.height - 2 * Theme.spacingHuge, header.height + columns.implicitHeight + 2 * pad
                         + Theme.spacingXLarge)
        radius: Theme.spacingXLarge
        color: Theme.menuBackground
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = false
        }

        Row {
            id: header
            x: card.pad
            y: card.pad - Theme.spacingXSmall
            width: card.width - 2 * card.pad
            spacing: Theme.spacingMedium

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.keyboard
                font.family: Icons.round
                font.pixelSize: Theme.iconLarge
                color: panel.accent
            }
            Text {
                objectName: "keyboardHelpTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Theme.iconLarge - closeButton.width - 2 * parent.spacing
                text: help.title
                color: "white"
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            IconButton {
                id: closeButton
                objectName: "keyboardHelpClose"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.close
                glyphSize: 20
                tip: help.closeTip
                onClicked: panel.closeRequested()
            }
        }

        Flickable {
            id: scroller
            objectName: "keyboardHelpScroller"
            x: card.pad
            y: header.y + header.height + Theme.spacingXLarge
            width: card.width - 2 * card.pad
            height: card.height - y - card.pad
            contentHeight: columns.implicitHeight
            interactive: contentHeight > height
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds

            Row {
                id: columns
                spacing: card.columnGap

                Repeater {
                    model: help.columnSections
                    delegate: Column {
                        required property var modelData
                        width: card.columnWidth
                        spacing: Theme.spacingXLarge

                        Repeater {
                            model: modelData
                            delegate: Section {}
                        }
                    }
                }
            }
        }
    }

    component Section: Column {
        required property var modelData

        width: parent ? parent.width : 0
        spacing: Theme.spacingSmall

        Text {
            objectName: "keyboardHelpSection"
            text: modelData.title
            color: panel.accent
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
        }
        Repeater {
            model: modelData.rows
            delegate: Item {
                required property var modelData

                objectName: "keyboardHelpRow_" + modelData.id
                width: parent.width
                height: Math.max(caps.implicitHeight, description.implicitHeight)

                Flow {
                    id: caps
                    width: parent.width * 0.42
                    spacing: Theme.spacingXSmall

                    Repeater {
                        model: modelData.keys
                        delegate: Rectangle {
                            required property string modelData
                            width: capText.implicitWidth + 2 * Theme.spacingSmall
                            height: capText.implicitHeight + 2 * Theme.spacingTiny
                            radius: 5
                            color: Qt.rgba(1, 1, 1, 0.1)
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.16)

                            Text {
                                id: capText
                                anchors.centerIn: parent
                                text: modelData
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
                Text {
                    id: description
                    objectName: "keyboardHelpText"
                    x: caps.width + Theme.spacing
                    width: parent.width - x
                    text: modelData.text
                    color: Qt.rgba(1, 1, 1, 0.78)
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
