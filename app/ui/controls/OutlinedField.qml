import QtQuick
import QtQuick.Controls
import Kavro

// A text field with an outlined border and an icon in front of the text.
TextField {
    id: field

    // An Icons code, drawn with iconFont.
    property string icon: ""
    property string iconFont: Icons.regular

    leftPadding: icon === "" ? Theme.spacingLarge : Theme.spacingLarge + Theme.iconMedium + Theme.spacingMedium
    rightPadding: Theme.spacingLarge
    topPadding: Theme.spacingLarge
    bottomPadding: Theme.spacingLarge
    font.pixelSize: Theme.fontLarge
    color: Theme.text
    placeholderTextColor: Theme.muted
    selectByMouse: true

    background: Rectangle {
        implicitHeight: 48
        radius: 6
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accentColor : Theme.outline
    }

    Text {
        visible: field.icon !== ""
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        text: field.icon
        font.family: field.iconFont
        font.pixelSize: Theme.iconMedium
        color: field.activeFocus ? Theme.accentColor : Theme.muted
    }
}
