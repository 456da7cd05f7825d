import QtQuick
import QtQuick.Controls
import Kavro

// The top bar in full screen: logo, title and the exit button on a gradient from black.
Rectangle {
    id: top

    property string title

    signal exitClicked()

    objectName: "fullscreenTop"
    height: 64
    gradient: Gradient {
        GradientStop { position: 0; color: "#CC000000" }
        GradientStop { position: 1; color: "transparent" }
    }

    Row {
        anchors {
            fill: parent
            leftMargin: 20
            rightMargin: 20
        }
        spacing: 12

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: "qrc:/assets/logo.png"
            sourceSize: Qt.size(48, 48)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - exit.width - 2 * parent.spacing
            text: top.title
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        RoundButton {
            id: exit

            objectName: "exitFullScreen"
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            focusPolicy: Qt.NoFocus
            contentItem: Text {
                text: "\uf1cf" // close_fullscreen
                font.family: Theme.iconFont
                font.pixelSize: 22
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelay
            ToolTip.text: AppSettings.tr("Quitter le plein écran (Échap)", "Exit full screen (Esc)")
            onClicked: top.exitClicked()
        }
    }
}
