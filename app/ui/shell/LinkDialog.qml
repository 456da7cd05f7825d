import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kavro

// "Open a link": one outlined field, pre-filled by the caller, Cancel and Play. Enter plays too;
// Escape or a click beside it cancels.
Dialog {
    id: dialog

    property string initialText: ""
    property string placeholder: ""
    property bool answered: false

    signal submitted(string text)
    signal dismissed()

    function submit() {
        answered = true
        submitted(field.text.trim())
        close()
    }

    objectName: "linkDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    Overlay.modal: ModalVeil {}
    focus: true

    onAboutToShow: {
        answered = false
        field.text = initialText
        field.selectAll()
    }
    onOpened: field.forceActiveFocus()
    onClosed: {
        if (!answered)
            dismissed()
    }

    ColumnLayout {
        spacing: Theme.spacingSmall

        OutlinedField {
            id: field
            objectName: "linkField"
            Layout.preferredWidth: 460
            icon: Icons.link
            placeholderText: dialog.placeholder
            onAccepted: dialog.submit()
        }

        Label {
            objectName: "linkCaption"
            leftPadding: Theme.fieldCaptionIndent
            text: AppSettings.tr("Vidéo, radio ou flux en direct", "Video, radio or live stream")
            color: Theme.muted
            font.pixelSize: Theme.fontCaption
        }
    }

    footer: DialogActions {
        cancelText: AppSettings.tr("Annuler", "Cancel")
        acceptText: AppSettings.tr("Lire", "Play")
        objectPrefix: "link"
        onCancelClicked: dialog.close()
        onAcceptClicked: dialog.submit()
    }
}
