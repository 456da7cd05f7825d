import QtQuick
import QtQuick.Shapes
import Kavro

// What the picture alone does not tell, in the middle of the view: the failure card, the buffering
// ring, or the large play symbol of a paused video. A symbol only: clicks reach the picture.
Item {
    id: centre

    property int overlay: CenterOverlay.Nothing

    Rectangle {
        objectName: "failureCard"
        anchors.centerIn: parent
        visible: centre.overlay === CenterOverlay.Failure
        width: failure.implicitWidth + 2 * Theme.spacingXXLarge
        height: failure.implicitHeight + 2 * Theme.spacingXXLarge
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.87)

        Column {
            id: failure

            anchors.centerIn: parent
            spacing: Theme.spacing

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Icons.errorOutline
                font.family: Icons.round
                font.pixelSize: Theme.iconStatus
                color: "white"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppSettings.tr("Impossible de lire ce fichier", "This file cannot be played")
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Shape {
        objectName: "bufferingRing"
        anchors.centerIn: parent
        visible: centre.overlay === CenterOverlay.Buffering
        width: 54
        height: 54
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: AppSettings.color
            strokeWidth: 4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: 27
                centerY: 27
                radiusX: 25
                radiusY: 25
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: centre.overlay === CenterOverlay.Buffering
        }
    }

    Item {
        objectName: "playSymbol"
        anchors.centerIn: parent
        visible: centre.overlay === CenterOverlay.PlaySymbol
        width: 88
        height: 88

        RoundedShadow {
            anchors.fill: disc
            radius: width / 2
            blur: 7.5 // blur radius 24
            color: Qt.rgba(0, 0, 0, 0.54)
        }
        Rectangle {
            id: disc

            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(AppSettings.color.r, AppSettings.color.g, AppSettings.color.b, 0.85)

            Text {
                anchors.centerIn: parent
                text: Icons.playArrow
                font.family: Icons.round
                font.pixelSize: Theme.iconSymbol
                color: "white"
            }
        }
    }
}
