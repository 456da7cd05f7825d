import QtQuick
import Kavro

// The picture of a sound file without one of its own: a radial backdrop in the accent colour, the
// pulsing logo, the title and the position in the queue.
Item {
    id: art

    property string title
    property string position
    property bool playing

    objectName: "audioArt"

    RadialGradientFill {
        anchors.fill: parent
        horizontalRadius: Math.min(width, height)
        verticalRadius: Math.min(width, height)
        centerColor: Qt.rgba(AppSettings.color.r * 0.45, AppSettings.color.g * 0.45, AppSettings.color.b * 0.45, 1)
        edgeColor: "#07060A"
    }

    Column {
        anchors.centerIn: parent
        width: parent.width

        Pulse {
            anchors.horizontalCenter: parent.horizontalCenter
            playing: art.playing
            accent: AppSettings.color
        }
        Item { width: 1; height: 28 }
        Text {
            objectName: "audioTitle"
            width: parent.width - 80
            anchors.horizontalCenter: parent.horizontalCenter
            text: art.title
            color: "white"
            font.pixelSize: Theme.fontDisplay
            font.weight: Font.ExtraBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: Theme.spacingSmall }
        Text {
            objectName: "audioPosition"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: art.position !== ""
            text: art.position
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontBody
        }
    }
}
