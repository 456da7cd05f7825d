import QtQuick
import QtQuick.Controls
import Kavro

// The accent picker of the title bar's colour menu: eight discs, four to a row. Picking one keeps
// the menu open; the ring follows the setting.
Flow {
    objectName: "accentSwatches"
    width: 200
    spacing: Theme.spacing

    Repeater {
        model: AppSettings.palette

        delegate: Item {
            id: swatch

            required property var modelData
            readonly property bool current: AppSettings.accent === modelData.key
            readonly property string tip: AppSettings.accentNames[modelData.key]

            objectName: "accentSwatch_" + modelData.key
            width: 34
            height: 34

            // A vertical gradient turned a quarter-half to the left runs from the top-left
            // corner to the bottom-right one; on a disc the turn does not show.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                rotation: -45
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.mix(swatch.modelData.color, "white", 0.25) }
                    GradientStop { position: 1; color: Theme.mix(swatch.modelData.color, "black", 0.2) }
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2.5
                border.color: swatch.current ? Theme.onSurface : "transparent"
            }

            Text {
                anchors.centerIn: parent
                visible: swatch.current
                text: Icons.check
                font.family: Icons.regular
                font.pixelSize: Theme.iconXSmall
                color: "white"
            }

            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: AppSettings.accent = swatch.modelData.key
            }

            ToolTip.visible: mouse.containsMouse
            ToolTip.text: tip
            ToolTip.delay: Theme.tooltipDelay
        }
    }
}
