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
            case "link":
                host.take(linkDialog, id)
                linkDialog.title = args.title
                linkDialog.placeholder = args.placeholder
                linkDialog.initialText = args.initial
                linkDialog.open()
                break
            case "playlistName":
                host.take(nameDialog, id)
                nameDialog.title = args.title
                nameDialog.placeholder = args.placeholder
                nameDialog.maxLength = args.maxLength
                nameDialog.initialText = args.initial
                nameDialog.open()
                break
            case "confirm":
                host.take(confirmDialog, id)
                confirmDialog.title = args.title
                confirmDialog.text = args.text
                confirmDialog.acceptLabel = args.acceptLabel
                confirmDialog.open()
                break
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

    LinkDialog {
        id: linkDialog
        property int requestId: 0
        onSubmitted: text => host.answer(linkDialog, text)
        onDismissed: host.cancel(linkDialog)
    }

    PlaylistNameDialog {
        id: nameDialog
        property int requestId: 0
        // A blank name is refused and the dialog stays open.
        onSubmitted: text => {
            const id = nameDialog.requestId
            if (id !== 0 && host.bridge.accept(id, text)) {
                nameDialog.requestId = 0
                nameDialog.close()
            }
        }
        onDismissed: host.cancel(nameDialog)
    }

    ConfirmDialog {
        id: confirmDialog
        property int requestId: 0
        onConfirmed: host.answer(confirmDialog, true)
        onDismissed: host.cancel(confirmDialog)
    }
}
