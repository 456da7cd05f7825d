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

    implicitHeight: row.implicitHeight + Theme.spacingXLarge
    implicitWidth: row.implicitWidth + 2 * Theme.spacingXLarge

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXLarge
        anchors.top: parent.top
        spacing: Theme.spacing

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
