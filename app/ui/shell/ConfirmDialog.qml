import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// A yes/no question: Cancel, then the filled button that confirms. Escape or a click beside it is no.
Dialog {
    id: dialog

    property string text: ""
    property string acceptLabel: ""
    property bool answered: false

    signal confirmed()
    signal dismissed()

    objectName: "confirmDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    Overlay.modal: ModalVeil {}
    focus: true

    onAboutToShow: answered = false
    onClosed: {
        if (!answered)
            dismissed()
    }

    Label {
        objectName: "confirmText"
        width: Math.min(implicitWidth, 420)
        text: dialog.text
        wrapMode: Text.Wrap
        color: Theme.text
    }

    footer: DialogActions {
        objectPrefix: "confirm"
        cancelText: AppSettings.tr("Annuler", "Cancel")
        acceptText: dialog.acceptLabel
        onCancelClicked: dialog.close()
        onAcceptClicked: {
            dialog.answered = true
            dialog.confirmed()
            dialog.close()
        }
    }
}
