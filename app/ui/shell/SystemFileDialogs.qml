import QtQuick
import QtQuick.Dialogs

// The file and folder dialogs: native where the platform has them, otherwise the toolkit's own,
// drawn inside the window. A file of their own, made on the first request, so that the dialogs'
// module and its libraries are loaded then rather than with the home screen.
//
// They are told their window: they look for one only when they are created, and where the toolkit
// draws its own dialog it never shows without it.
Item {
    id: dialogs

    readonly property alias fileDialog: fileDialog
    readonly property alias folderDialog: folderDialog

    // The user's choice: a list of files (several files asked for), one file, or one folder.
    signal answered(QtObject dialog, var value)
    signal cancelled(QtObject dialog)

    function openFiles(args) {
        fileDialog.fileMode = args.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
        fileDialog.acceptLabel = ""
        fileDialog.title = args.title
        fileDialog.nameFilters = args.nameFilters
        if (args.folder && args.folder.toString() !== "")
            fileDialog.currentFolder = args.folder
        fileDialog.open()
    }

    function saveFile(args) {
        fileDialog.fileMode = FileDialog.SaveFile
        fileDialog.acceptLabel = args.acceptLabel
        fileDialog.title = args.title
        fileDialog.nameFilters = args.nameFilters
        // A sensible folder (not the one the program was started from), with the suggested name.
        if (args.folder && args.folder.toString() !== "")
            fileDialog.currentFolder = args.folder
        fileDialog.selectedFile = fileDialog.currentFolder + "/" + args.currentFile
        fileDialog.open()
    }

    function chooseFolder(args) {
        folderDialog.title = args.title
        folderDialog.acceptLabel = args.acceptLabel
        if (args.folder && args.folder.toString() !== "")
            folderDialog.currentFolder = args.folder
        folderDialog.open()
    }

    FileDialog {
        id: fileDialog
        property int requestId: 0
        objectName: "fileDialog"
        parentWindow: dialogs.Window.window
        onAccepted: dialogs.answered(fileDialog, fileMode === FileDialog.OpenFiles ? selectedFiles : selectedFile)
        onRejected: dialogs.cancelled(fileDialog)
    }

    FolderDialog {
        id: folderDialog
        property int requestId: 0
        objectName: "folderDialog"
        parentWindow: dialogs.Window.window
        onAccepted: dialogs.answered(folderDialog, selectedFolder)
        onRejected: dialogs.cancelled(folderDialog)
    }
}
