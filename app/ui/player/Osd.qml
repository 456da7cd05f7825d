import QtQuick
import Kavro

// The on-screen display: an icon and a short text on a dark rounded pill, as narrow as its content.
Rectangle {
    id: osd

    property string text
    property string icon

    width: row.implicitWidth + 36
    height: row.implicitHeight + 20
    radius: 30
    color: Qt.rgba(0, 0, 0, 0.7)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: Theme.spacingMedium

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: osd.icon
            font.family: Icons.round
            font.pixelSize: Theme.iconLarge
            color: "white"
        }
        Text {
            objectName: "osdText"
            anchors.verticalCenter: parent.verticalCenter
            text: osd.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            color: "white"
        }
    }
}
