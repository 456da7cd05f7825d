import QtQuick
import Kavro

// A reminder of the player's main keys under the home page: key caps and what they do. It only
// describes the player view's key map; its last hint opens the keyboard help with all of them.
Item {
    id: hint

    signal helpRequested()

    readonly property var hints: [
        [AppSettings.tr("Espace", "Space"), AppSettings.tr("lecture / pause", "play / pause")],
        ["← →", "± 5 s"],
        ["↑ ↓", "volume"],
        ["F", AppSettings.tr("plein écran", "full screen")],
        ["N / P", AppSettings.tr("suivant / précédent", "next / previous")],
        ["Ctrl+O", AppSettings.tr("ouvrir", "open")],
        ["? / F1", AppSettings.tr("tous les raccourcis", "all shortcuts")]
    ]
    // 18 between hints, 8 between lines.
    readonly property int lineGap: 8
    readonly property int hintGap: 18

    objectName: "shortcutsHint"
    implicitHeight: flow.implicitHeight

    // The hints on one line, unseen: how wide the row is when nothing wraps.
    // The hints at their natural widths, measured in one unseen line.
    Row {
        id: natural
        visible: false
        Repeater {
            id: measured
            model: hint.hints
            delegate: Hint { measuring: true }
        }
    }

    // The hints wrapped into lines, each line centred (a Flow leaves its lines against the left).
    readonly property var lines: {
        const widths = []
        for (let i = 0; i < measured.count; ++i)
            widths.push(measured.itemAt(i) ? measured.itemAt(i).implicitWidth : 0)
        return HomeGrid.wrapLines(widths, hint.width, hint.hintGap)
    }

    Column {
        id: flow
        objectName: "shortcutsLines"
        width: hint.width
        spacing: hint.lineGap

        Repeater {
            model: hint.lines.length
            delegate: Row {
                id: line
                required property int index
                // The first hint of this line.
                readonly property int first: {
                    let n = 0
                    for (let i = 0; i < index; ++i)
                        n += hint.lines[i]
                    return n
                }
                objectName: "shortcutsLine_" + index
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: hint.hintGap

                Repeater {
                    model: hint.hints.slice(line.first, line.first + hint.lines[line.index])
                    delegate: Hint { offset: line.first }
                }
            }
        }
    }

    component Hint: Row {
        required property var modelData
        required property int index
        // Where its line starts among all the hints.
        property int offset: 0
        readonly property bool opensHelp: offset + index === hint.hints.length - 1
        // The unseen copy that measures the row.
        property bool measuring: false

        spacing: Theme.spacingSmall

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: capText.implicitWidth + 2 * Theme.spacing
            height: capText.implicitHeight + 2 * Theme.spacingXSmall
            radius: 5
            color: Theme.alpha(Theme.tile, 0.6)
            border.width: 1
            border.color: Theme.alpha(Theme.text, 0.12)

            Text {
                id: capText
                anchors.centerIn: parent
                text: modelData[0]
                color: Theme.text
                font.pixelSize: 11 // whole pixels: 11.5 is drawn at 11
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: opensHelp && !measuring ? "shortcutsHelpHint" : ""
            anchors.verticalCenter: parent.verticalCenter
            text: modelData[1]
            color: opensHelp ? Theme.accentColor : Theme.alpha(Theme.text, 0.38)
            font.pixelSize: Theme.fontCaption
            font.underline: opensHelp

            // The last hint reads like a link and opens the help.
            MouseArea {
                anchors.fill: parent
                enabled: opensHelp
                cursorShape: Qt.PointingHandCursor
                onClicked: hint.helpRequested()
            }
        }
    }
}
