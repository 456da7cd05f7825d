import QtQuick
import QtQuick.Controls
import Kavro

// The decorative column of the home screen: the accent running dark towards the bottom, with the
// poster of the current language on it.
Rectangle {
    id: side

    objectName: "sideBar"
    width: Theme.sideBarWidth
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.sideTop }
        GradientStop { position: 1; color: Theme.sideBottom }
    }

    // The 12 of margin scroll with the content, so the shadow and the button's glow show in them.
    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 2 * Theme.spacingLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Item {
                width: column.width
                height: poster.implicitWidth > 0 ? width * poster.implicitHeight / poster.implicitWidth : 0

                // Shadow: black at 33 %, 4 down, blur 14.
                RoundedShadow {
                    anchors.fill: parent
                    radius: 12
                    blur: 4.5
                    verticalOffset: 4
                    color: "#54000000"
                }

                Image {
                    id: poster
                    objectName: "sideImage"
                    anchors.fill: parent
                    // Decoded at the width it is shown (the provider is asked for it in device
                    // pixels), once the column has its width: a picture shown at its own size needs
                    // no mipmaps.
                    source: width <= 0 ? "" : AppSettings.isFr ? "image://picture/side.jpg" : "image://picture/side_en.jpg"
                    sourceSize.width: width
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    visible: false
                }
                RoundedMask {
                    anchors.fill: parent
                    source: poster
                    radius: 12
                }
            }

            AppsButton {
                width: column.width
                appId: "player"
                english: !AppSettings.isFr
            }
        }
    }
}
