import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavro

// The KAVRO suite: one row per application, this one marked installed, the others offering their
// Store page. Modal over a dark veil; the close button, Escape or a click beside it closes it.
Popup {
    id: page

    property string appId: "player"
    property bool english: false

    objectName: "appsPage"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: Math.min(SuiteStyle.pageMaxWidth, parent ? parent.width - 2 * SuiteStyle.pageInset : 0)
    height: Math.min(header.height + list.contentHeight + 2 * list.anchors.margins,
                     parent ? parent.height - 2 * SuiteStyle.pageInset : 0)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle { color: SuiteStyle.veil }

    background: Rectangle {
        radius: SuiteStyle.pageRadius
        color: SuiteStyle.pageBackground
    }

    contentItem: Item {
        // Header band: rounded at the top only (a square band over its lower half).
        Item {
            id: header
            objectName: "appsPageHeader"
            width: parent.width
            height: 96

            Rectangle {
                anchors.fill: parent
                radius: SuiteStyle.pageRadius
                gradient: band
            }
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: SuiteStyle.pageRadius
                gradient: band
            }
            Gradient {
                id: band
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: SuiteStyle.red }
                GradientStop { position: 1; color: SuiteStyle.redDeep }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 16
                spacing: 16

                Text {
                    text: Icons.apps
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconBanner
                    color: "white"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "appsPageTitle"
                        Layout.fillWidth: true
                        text: page.english ? "Our apps" : "Nos applications"
                        font.pixelSize: Theme.fontHeadline
                        font.weight: Font.ExtraBold
                        color: "white"
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "appsPageSubtitle"
                        Layout.fillWidth: true
                        text: page.english ? "The KAVRO suite for Windows, free on the Microsoft Store"
                                           : "La suite KAVRO pour Windows, gratuite sur le Microsoft Store"
                        font.pixelSize: Theme.fontBody
                        color: SuiteStyle.subtitle
                        elide: Text.ElideRight
                    }
                }
                IconButton {
                    objectName: "appsPageClose"
                    padding: Theme.spacing
                    glyph: Icons.close
                    glyphFont: Icons.regular
                    hoverColor: Qt.rgba(1, 1, 1, 0.16)
                    tip: page.english ? "Close" : "Fermer"
                    onClicked: page.close()
                }
            }
        }

        ListView {
            id: list
            objectName: "appsList"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            spacing: SuiteStyle.rowSpacing
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: AppsModel {
                id: apps
                appId: page.appId
                english: page.english
            }
            delegate: AppRow {
                width: ListView.view.width
                onActivated: row => apps.activate(row)
            }
        }
    }
}
