import QtQuick
import QtQuick.Dialogs
import Kavro

// Opens the dialog a DialogBridge request asks for and hands the answer back. One dialog of each kind
// at a time: a new request of the same kind cancels the one still open.
//
// The file and folder dialogs are told their window: they look for one only when they are created,
// before the screen is placed in the window, and where the platform has no native dialog the
// toolkit's own one is drawn inside that window and never shows without it.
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
            case "openFiles":
                host.take(fileDialog, id)
                fileDialog.fileMode = args.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
                fileDialog.acceptLabel = ""
                fileDialog.title = args.title
                fileDialog.nameFilters = args.nameFilters
                if (args.folder && args.folder.toString() !== "")
                    fileDialog.currentFolder = args.folder
                fileDialog.open()
                break
            case "saveFile":
                host.take(fileDialog, id)
                fileDialog.fileMode = FileDialog.SaveFile
                fileDialog.acceptLabel = args.acceptLabel
                fileDialog.title = args.title
                fileDialog.nameFilters = args.nameFilters
                fileDialog.selectedFile = fileDialog.currentFolder + "/" + args.currentFile
                fileDialog.open()
                break
            case "chooseFolder":
                host.take(folderDialog, id)
                folderDialog.title = args.title
                folderDialog.acceptLabel = args.acceptLabel
                folderDialog.open()
                break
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

    FileDialog {
        id: fileDialog
        property int requestId: 0
        objectName: "fileDialog"
        parentWindow: host.Window.window
        onAccepted: host.answer(fileDialog, fileMode === FileDialog.OpenFiles ? selectedFiles : selectedFile)
        onRejected: host.cancel(fileDialog)
    }

    FolderDialog {
        id: folderDialog
        property int requestId: 0
        objectName: "folderDialog"
        parentWindow: host.Window.window
        onAccepted: host.answer(folderDialog, selectedFolder)
        onRejected: host.cancel(folderDialog)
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
