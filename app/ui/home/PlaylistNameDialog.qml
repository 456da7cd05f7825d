import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// Asks for a playlist name: the field starts with the given name selected, so typing replaces it.
// Save and Enter hand the text over; the receiver closes the dialog unless the name is blank.
Dialog {
    id: dialog

    property string initialText: ""
    property string placeholder: ""
    property int maxLength: 60
    property bool answered: false

    // The receiver calls close() when it takes the name.
    signal submitted(string text)
    signal dismissed()

    function submit() {
        // Set first: a receiver that takes the name closes the dialog at once.
        answered = true
        submitted(field.text)
        if (visible)
            answered = false
    }

    objectName: "playlistNameDialog"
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
    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }
    onClosed: {
        if (!answered)
            dismissed()
    }

    ColumnLayout {
        spacing: Theme.spacingSmall

        OutlinedField {
            id: field
            objectName: "playlistNameField"
            Layout.preferredWidth: 380
            icon: Icons.queueMusic
            placeholderText: dialog.placeholder
            maximumLength: dialog.maxLength
            onAccepted: dialog.submit()
        }

        Label {
            objectName: "playlistNameCounter"
            Layout.alignment: Qt.AlignRight
            rightPadding: Theme.spacingXSmall
            text: field.length + " / " + dialog.maxLength
            color: Theme.muted
            font.pixelSize: Theme.fontCaption
        }
    }

    footer: DialogActions {
        objectPrefix: "playlistName"
        cancelText: AppSettings.tr("Annuler", "Cancel")
        acceptText: AppSettings.tr("Enregistrer", "Save")
        onCancelClicked: dialog.close()
        onAcceptClicked: dialog.submit()
    }
}
