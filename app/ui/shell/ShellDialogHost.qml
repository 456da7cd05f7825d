import QtQuick
import Kavro

// Opens the dialog a DialogBridge request asks for and hands the answer back. One dialog of each kind
// at a time: a new request of the same kind cancels the one still open. Every dialog is made on its
// first request.
Item {
    id: host

    required property DialogBridge bridge

    function answer(dialog, value) {
        const id = dialog.requestId
        dialog.requestId = 0
        if (id !== 0)
            host.bridge.accept(id, value)
    }

    function cancel(dialog) {
        const id = dialog.requestId
        dialog.requestId = 0
        if (id !== 0)
            host.bridge.reject(id)
    }

    function take(dialog, id) {
        cancel(dialog)
        dialog.requestId = id
    }

    Connections {
        target: host.bridge
        function onRequested(id, kind, args) {
            switch (kind) {
            case "openFiles": {
                const dialogs = systemDialogs.ensure()
                host.take(dialogs.fileDialog, id)
                dialogs.openFiles(args)
                break
            }
            case "saveFile": {
                const dialogs = systemDialogs.ensure()
                host.take(dialogs.fileDialog, id)
                dialogs.saveFile(args)
                break
            }
            case "chooseFolder": {
                const dialogs = systemDialogs.ensure()
                host.take(dialogs.folderDialog, id)
                dialogs.chooseFolder(args)
                break
            }
            case "link": {
                const dialog = linkDialog.ensure()
                host.take(dialog, id)
                dialog.title = args.title
                dialog.placeholder = args.placeholder
                dialog.initialText = args.initial
                dialog.open()
                break
            }
            case "playlistName": {
                const dialog = nameDialog.ensure()
                host.take(dialog, id)
                dialog.title = args.title
                dialog.placeholder = args.placeholder
                dialog.maxLength = args.maxLength
                dialog.initialText = args.initial
                dialog.open()
                break
            }
            case "confirm": {
                const dialog = confirmDialog.ensure()
                host.take(dialog, id)
                dialog.title = args.title
                dialog.text = args.text
                dialog.acceptLabel = args.acceptLabel
                dialog.open()
                break
            }
            default:
                host.bridge.reject(id)
            }
        }
    }

    // Loaded by its file name, not named as a type: a type named here would have the dialogs' module
    // and its libraries loaded with the home screen.
    Loader {
        id: systemDialogs

        // The language the dialogs were made in: the toolkit sets the texts of their buttons when
        // it makes them, so after a change of language they are made again.
        property string madeFor: ""

        function ensure() {
            if (active && madeFor !== AppSettings.lang) {
                host.cancel(item.fileDialog)
                host.cancel(item.folderDialog)
                active = false
            }
            madeFor = AppSettings.lang
            active = true
            return item
        }

        active: false
        source: "SystemFileDialogs.qml"
        onLoaded: {
            item.answered.connect((dialog, value) => host.answer(dialog, value))
            item.cancelled.connect(dialog => host.cancel(dialog))
        }
    }

    OnDemandPopup {
        id: linkDialog
        sourceComponent: LinkDialog {
            id: link
            property int requestId: 0
            onSubmitted: text => host.answer(link, text)
            onDismissed: host.cancel(link)
        }
    }

    OnDemandPopup {
        id: nameDialog
        sourceComponent: PlaylistNameDialog {
            id: name
            property int requestId: 0
            // A blank name is refused and the dialog stays open.
            onSubmitted: text => {
                const id = name.requestId
                if (id !== 0 && host.bridge.accept(id, text)) {
                    name.requestId = 0
                    name.close()
                }
            }
            onDismissed: host.cancel(name)
        }
    }

    OnDemandPopup {
        id: confirmDialog
        sourceComponent: ConfirmDialog {
            id: confirm
            property int requestId: 0
            onConfirmed: host.answer(confirm, true)
            onDismissed: host.cancel(confirm)
        }
    }
}
