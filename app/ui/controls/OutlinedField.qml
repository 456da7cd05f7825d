import QtQuick
import QtQuick.Controls
import Kavro

// A text field with an outlined border and an icon in front of the text.
TextField {
    id: field

    // A Material Icons code point.
    property string icon: ""

    leftPadding: icon === "" ? 12 : 42
    rightPadding: 12
    topPadding: 12
    bottomPadding: 12
    font.pixelSize: 15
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
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: field.icon
        font.family: Theme.iconFont
        font.pixelSize: 20
        color: field.activeFocus ? Theme.accentColor : Theme.muted
    }
}
