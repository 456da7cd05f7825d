import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// The actions row of our dialogs: a text button that cancels, then a filled button that confirms.
Item {
    id: actions

    property string cancelText
    property string acceptText
    // objectNames "<prefix>Cancel" and "<prefix>Accept", for tests.
    property string objectPrefix: "dialog"

    signal cancelClicked()
    signal acceptClicked()

    implicitHeight: row.implicitHeight + 16
    implicitWidth: row.implicitWidth + 32

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        spacing: 8

        Button {
            objectName: actions.objectPrefix + "Cancel"
            text: actions.cancelText
            flat: true
            onClicked: actions.cancelClicked()
        }
        Button {
            objectName: actions.objectPrefix + "Accept"
            text: actions.acceptText
            highlighted: true
            onClicked: actions.acceptClicked()
        }
    }
}
