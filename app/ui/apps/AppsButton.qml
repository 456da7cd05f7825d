import QtQuick
import QtQuick.Controls
import Kavro

// The suite's picture button at the foot of the side column: a red glow that deepens and a slight
// growth while hovered; a tap opens the suite page.
Item {
    id: button

    property string appId: "player"
    property bool english: false
    readonly property bool hovered: mouse.containsMouse

    objectName: "appsButton"
    implicitHeight: picture.implicitWidth > 0 ? width * picture.implicitHeight / picture.implicitWidth : 0
    scale: hovered ? SuiteStyle.hoverScale : 1
    Behavior on scale { NumberAnimation { duration: SuiteStyle.hoverAnimation; easing.type: Easing.OutCubic } }

    RoundedShadow {
        objectName: "appsButtonGlow"
        anchors.fill: parent
        radius: SuiteStyle.buttonRadius
        blur: 0.8 * (button.hovered ? SuiteStyle.glowBlurHovered : SuiteStyle.glowBlur)
        spread: button.hovered ? 0 : -1
        color: button.hovered ? SuiteStyle.glowHovered : SuiteStyle.glow
    }

    Image {
        id: picture
        objectName: "appsButtonImage"
        anchors.fill: parent
        // Decoded at the width it is shown in device pixels, once the button has its width: a
        // picture shown at its own size needs no mipmaps.
        source: width <= 0 ? "" : button.english ? "qrc:/assets/apps/button_en.png" : "qrc:/assets/apps/button.png"
        sourceSize.width: width * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: false
    }
    RoundedMask {
        anchors.fill: parent
        source: picture
        radius: SuiteStyle.buttonRadius
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: page.open()
    }

    ToolTip.visible: hovered
    ToolTip.text: english ? "All KAVRO apps" : "Tous les logiciels KAVRO"
    ToolTip.delay: Theme.tooltipDelay

    OnDemandPopup {
        id: page
        sourceComponent: AppsPage {
            appId: button.appId
            english: button.english
        }
    }
}
