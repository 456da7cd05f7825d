import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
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

    RectangularGlow {
        objectName: "appsButtonGlow"
        anchors.fill: parent
        glowRadius: button.hovered ? SuiteStyle.glowBlurHovered : SuiteStyle.glowBlur
        cornerRadius: SuiteStyle.buttonRadius + glowRadius
        spread: 0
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
    Rectangle {
        id: pictureMask
        anchors.fill: parent
        radius: SuiteStyle.buttonRadius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: pictureMask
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
