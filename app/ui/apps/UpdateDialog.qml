import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kavro

// "A newer version is available": Later, or Download, which opens the installer's address in the
// browser. The program installs nothing itself.
Dialog {
    id: dialog

    required property UpdatePrompt prompt

    objectName: "updateDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 64 : 460)
    modal: true
    Overlay.modal: ModalVeil {}
    focus: true
    padding: 24
    topPadding: 24
    closePolicy: Popup.CloseOnEscape

    Material.background: Theme.panel
    Material.foreground: Theme.text

    contentItem: ColumnLayout {
        spacing: 14

        Text {
            objectName: "updateDialogIcon"
            Layout.alignment: Qt.AlignHCenter
            text: Icons.systemUpdateAlt
            font.family: Icons.regular
            font.pixelSize: SuiteStyle.dialogIconSize
            color: SuiteStyle.red
        }
        Label {
            objectName: "updateDialogTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: dialog.prompt.title
            font.pixelSize: Theme.fontTitleLarge
            wrapMode: Text.Wrap
            color: Theme.text
        }
        Label {
            objectName: "updateDialogText"
            Layout.fillWidth: true
            text: dialog.prompt.message
            font.pixelSize: Theme.fontBody
            lineHeight: 1.3
            wrapMode: Text.Wrap
            // Whatever the server says, the buttons stay in the window.
            maximumLineCount: 8
            elide: Text.ElideRight
            color: Theme.muted
        }
    }

    footer: Item {
        implicitHeight: actions.implicitHeight + 24
        implicitWidth: actions.implicitWidth + 48

        RowLayout {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8

            Button {
                objectName: "updateLater"
                text: dialog.prompt.laterText
                font.capitalization: Font.MixedCase
                flat: true
                onClicked: dialog.close()
            }
            AbstractButton {
                id: download
                objectName: "updateDownload"
                implicitWidth: downloadLabel.implicitWidth + 32
                implicitHeight: 38
                hoverEnabled: true
                onClicked: {
                    dialog.close()
                    dialog.prompt.download()
                }
                background: Rectangle {
                    radius: SuiteStyle.buttonRadius
                    color: download.hovered ? Qt.lighter(SuiteStyle.red, 1.12) : SuiteStyle.red
                }
                contentItem: Item {
                    Row {
                        id: downloadLabel
                        anchors.centerIn: parent
                        spacing: 6
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Icons.fileDownload
                            font.family: Icons.regular
                            font.pixelSize: Theme.iconSmall
                            color: "white"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.prompt.downloadText
                            font.pixelSize: Theme.fontBody
                            font.bold: true
                            color: "white"
                        }
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
