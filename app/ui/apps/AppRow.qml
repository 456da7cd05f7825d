import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// One application of the suite page: picture, name over description, and its action at the right.
Rectangle {
    id: row

    required property int index
    required property string appId
    required property string name
    required property string description
    required property string image
    required property int action
    required property string actionText

    signal activated(int row)

    objectName: "appRow_" + appId
    implicitHeight: Math.max(SuiteStyle.rowImage, texts.implicitHeight) + 2 * 14
    radius: SuiteStyle.rowRadius
    color: SuiteStyle.rowTile

    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 16

        Item {
            Layout.preferredWidth: SuiteStyle.rowImage
            Layout.preferredHeight: SuiteStyle.rowImage

            Image {
                id: picture
                objectName: "appImage_" + row.appId
                anchors.fill: parent
                source: row.image
                // Decoded at the size it is shown in device pixels: no mipmaps to make.
                sourceSize.width: SuiteStyle.rowImage * Screen.devicePixelRatio
                smooth: true
                visible: false
            }
            RoundedMask {
                anchors.fill: parent
                source: picture
                radius: SuiteStyle.rowRadius
            }
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3

            Text {
                objectName: "appName_" + row.appId
                Layout.fillWidth: true
                text: row.name
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.ExtraBold
                font.letterSpacing: 0.4
                color: SuiteStyle.name
                elide: Text.ElideRight
            }
            Text {
                objectName: "appDescription_" + row.appId
                Layout.fillWidth: true
                text: row.description
                font.pixelSize: Theme.fontSmall
                lineHeight: 1.35
                wrapMode: Text.WordWrap
                color: SuiteStyle.description
            }
        }

        AbstractButton {
            id: button

            readonly property bool filled: row.action === AppsModel.Download

            objectName: "appAction_" + row.appId
            Layout.preferredWidth: SuiteStyle.actionWidth
            Layout.alignment: Qt.AlignVCenter
            implicitHeight: 38
            enabled: filled
            hoverEnabled: true
            onClicked: row.activated(row.index)

            background: Rectangle {
                radius: SuiteStyle.buttonRadius
                color: button.filled ? (button.hovered ? Qt.lighter(SuiteStyle.red, 1.12) : SuiteStyle.red)
                                     : "transparent"
                border.width: button.filled ? 0 : 1
                border.color: SuiteStyle.description
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.action === AppsModel.Installed ? Icons.check
                            : row.action === AppsModel.Download ? Icons.fileDownload
                            : Icons.schedule
                        font.family: Icons.regular
                        font.pixelSize: Theme.iconSmall
                        color: button.filled ? "white" : SuiteStyle.description
                    }
                    Text {
                        objectName: "appActionText_" + row.appId
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.actionText
                        font.pixelSize: Theme.fontBody
                        font.bold: button.filled
                        color: button.filled ? "white" : SuiteStyle.description
                    }
                }
            }
            HoverHandler { cursorShape: button.filled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }
}
