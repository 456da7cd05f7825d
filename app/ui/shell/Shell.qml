import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// The one screen under the application root: the home layout while nothing is current, the player
// view as soon as something is; files can be dropped anywhere on it. ShellState decides, this lays out.
FocusScope {
    id: shell

    // Links and existing paths from the command line, opened once at start.
    property var initialPaths: []
    readonly property alias state: shellState
    readonly property alias controller: shellState.controller

    objectName: "shell"

    ShellState {
        id: shellState
        objectName: "shellState"
        initialPaths: shell.initialPaths
        onSettingsRequested: settingsDialog.open()
    }

    Loader {
        id: screen
        objectName: "shellScreen"
        anchors.fill: parent
        focus: true
        sourceComponent: shellState.hasMedia ? playerScreen : homeScreen
        // Each screen takes the keyboard when it appears (the player view owns every key).
        onLoaded: item.forceActiveFocus()
    }

    Component {
        id: homeScreen

        // Only Ctrl+O and Ctrl+L do anything here (exactly Control, repeats included); a modal
        // dialog blocks them.
        FocusScope {
            objectName: "homeLayout"
            focus: true
            Component.onCompleted: forceActiveFocus()

            Shortcut {
                sequence: "Ctrl+O"
                onActivated: shellState.commands.openFiles(false)
            }
            Shortcut {
                sequence: "Ctrl+L"
                onActivated: shellState.commands.openUrl()
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TitleBar {
                    Layout.fillWidth: true
                    title: ""
                    overlay: false
                    onOpenClicked: shellState.commands.openFiles(false)
                    onSettingsClicked: shellState.settings()
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    SideBarFrame {
                        Layout.fillHeight: true
                        Layout.preferredWidth: implicitWidth
                    }

                    HomePage {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        shell: shellState
                    }
                }
            }
        }
    }

    Component {
        id: playerScreen

        PlayerView {
            controller: shellState.controller
            focus: true
            onOpenFilesRequested: shellState.commands.openFiles(false)
            onAddFilesRequested: shellState.commands.openFiles(true)
            onSaveQueueRequested: shellState.commands.saveQueue()
            onOpenLinkRequested: shellState.commands.openUrl()
            onLoadSubtitleRequested: shellState.commands.loadSubtitleFile()
            onSettingsRequested: shellState.settings()
            onNoticeRequested: text => shellState.showToast(text)
        }
    }

    DropArea {
        id: dropTarget
        objectName: "dropTarget"
        anchors.fill: parent
        onEntered: drag => {
            shellState.dragOver = true
            drag.accept(Qt.CopyAction)
        }
        onExited: shellState.dragOver = false
        onDropped: drop => {
            drop.accept(Qt.CopyAction)
            shellState.drop(drop.urls)
        }
    }

    DropOverlay {
        anchors.fill: parent
        visible: shellState.dragOver
    }

    Toast {
        model: shellState.toast
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the player's controls while they show, so the notice hides none of them.
        anchors.bottomMargin: Theme.toastMargin
                              + (screen.item && screen.item.bottomCover !== undefined ? screen.item.bottomCover : 0)
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }

    // Dims the window and invites the drop; lets every pointer event through.
    component DropOverlay: Rectangle {
        objectName: "dropOverlay"
        color: Qt.rgba(0, 0, 0, 0.6)

        Rectangle {
            anchors.centerIn: parent
            width: dropColumn.implicitWidth + 2 * Theme.dropPaddingH
            height: dropColumn.implicitHeight + 2 * Theme.dropPaddingV
            radius: 24
            color: Theme.alpha(Theme.accentColor, 0.18)
            border.width: 2
            border.color: Theme.accentColor

            Column {
                id: dropColumn
                anchors.centerIn: parent

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Icons.playCircleFilled
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconHero
                    color: Theme.accentColor
                }
                Item { width: 1; height: Theme.spacingLarge }
                Text {
                    objectName: "dropTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppSettings.tr("Lâchez pour lire", "Drop to play")
                    color: "white"
                    font.pixelSize: Theme.fontHeadline
                    font.weight: Font.Bold
                }
                Item { width: 1; height: Theme.spacingXSmall }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppSettings.tr("Maj : ajouter à la liste", "Shift: add to the list")
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }
    }

    // The floating notice: one line of text, fades in, replaced at once by the next one.
    component Toast: Rectangle {
        id: toast

        required property ToastModel model

        objectName: "toast"
        width: model.width
        height: toastText.implicitHeight + 2 * Theme.toastPadding
        radius: 8
        color: Theme.inverseSurface
        opacity: model.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        // A replaced notice comes in again, so the change is seen even with the same text.
        transform: Translate { id: lift }
        Connections {
            target: toast.model
            function onPosted() { bump.restart() }
        }
        NumberAnimation {
            id: bump
            target: lift
            property: "y"
            from: 10
            to: 0
            duration: 160
            easing.type: Easing.OutCubic
        }

        Text {
            id: toastText
            objectName: "toastText"
            anchors.fill: parent
            anchors.margins: Theme.toastPadding
            text: toast.model.text
            color: Theme.onInverseSurface
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }

    ShellDialogHost {
        bridge: shellState.dialogs
    }

    OnDemandPopup {
        id: settingsDialog
        sourceComponent: SettingsDialog {}
    }
}
