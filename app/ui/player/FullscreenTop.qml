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
            leftMargin: Theme.spacingXXLarge
            rightMargin: Theme.spacingXXLarge
        }
        spacing: Theme.spacingLarge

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
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        IconButton {
            id: exit

            objectName: "exitFullScreen"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.closeFullscreen
            glyphSize: Theme.iconLarge
            tip: AppSettings.tr("Quitter le plein écran (Échap)", "Exit full screen (Esc)")
            onClicked: top.exitClicked()
        }
    }
}
