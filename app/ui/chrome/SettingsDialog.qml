import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Kavro

// Language, app colour, resume and seek-bar previews. Every change applies at once through the
// settings; "OK" only closes. Escape and a click outside close it too.
Dialog {
    id: dialog

    objectName: "settingsDialog"
    modal: true
    Overlay.modal: ModalVeil {}
    width: Theme.settingsDialogWidth
    anchors.centerIn: Overlay.overlay
    padding: Theme.spacingHuge
    topPadding: Theme.spacing
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: AppSettings.tr("Réglages", "Settings")

    Material.background: Theme.panel
    Material.foreground: Theme.text
    Material.accent: Theme.accent

    contentItem: ColumnLayout {
        spacing: Theme.spacingMedium

        SectionLabel { text: AppSettings.tr("Langue", "Language") }

        // Two segments; the names are the same in both languages.
        Row {
            objectName: "languageSelector"
            Layout.fillWidth: true

            Repeater {
                model: [
                    { code: "fr", label: "Français" },
                    { code: "en", label: "English" }
                ]
                delegate: Segment {
                    required property var modelData
                    required property int index
                    objectName: "langSegment_" + modelData.code
                    width: (dialog.availableWidth) / 2
                    first: index === 0
                    label: modelData.label
                    selected: AppSettings.lang === modelData.code
                    onTapped: if (!selected) AppSettings.lang = modelData.code
                }
            }
        }

        SectionLabel {
            Layout.topMargin: Theme.spacing
            text: AppSettings.tr("Couleur du logiciel", "App color")
        }

        // Two rows of four (the dialog's width held seven and wrapped the eighth).
        Flow {
            objectName: "settingsSwatches"
            Layout.preferredWidth: 4 * 38 + 3 * spacing
            spacing: Theme.spacingMedium

            Repeater {
                model: AppSettings.palette
                delegate: Swatch {}
            }
        }

        RowLayout {
            Layout.topMargin: Theme.spacing
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: AppSettings.tr("Reprendre là où je me suis arrêté", "Resume where I left off")
                wrapMode: Text.WordWrap
                color: Theme.text
            }

            Switch {
                id: resumeSwitch
                objectName: "resumeSwitch"
                onToggled: AppSettings.resume = checked
                Binding on checked { value: AppSettings.resume }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: AppSettings.tr("Aperçus sur la barre de lecture", "Previews on the seek bar")
                wrapMode: Text.WordWrap
                color: Theme.text
            }

            Switch {
                objectName: "previewsSwitch"
                onToggled: AppSettings.previews = checked
                Binding on checked { value: AppSettings.previews }
            }
        }
    }

    footer: DialogButtonBox {
        padding: Theme.spacingXLarge
        Button {
            objectName: "settingsOk"
            text: "OK"
            highlighted: true
            Material.accent: Theme.accent
            onClicked: dialog.close()
        }
    }

    component SectionLabel: Label {
        color: Theme.accent
        font.bold: true
    }

    component Segment: AbstractButton {
        id: segment

        property string label
        property bool selected
        property bool first

        signal tapped()

        height: 40
        hoverEnabled: true
        onClicked: tapped()

        background: Item {
            // The outer corners are round, the shared edge straight.
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: segment.first ? 0 : -parent.height / 2
                anchors.rightMargin: segment.first ? -parent.height / 2 : 0
                radius: height / 2
                color: segment.selected ? Theme.secondaryContainer
                     : segment.hovered ? Theme.alpha(Theme.text, 0.06) : "transparent"
                border.color: Theme.outline
            }
            clip: true
        }

        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Theme.spacingSmall
                Text {
                    visible: segment.selected
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.check
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconSmall
                    color: Theme.onSecondaryContainer
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.label
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Medium
                    color: segment.selected ? Theme.onSecondaryContainer : Theme.text
                }
            }
        }
    }

    component Swatch: AbstractButton {
        id: swatch

        required property var modelData
        readonly property bool current: AppSettings.accent === modelData.key
        readonly property string tip: AppSettings.accentNames[modelData.key]

        objectName: "settingsSwatch_" + modelData.key
        width: 38
        height: 38
        hoverEnabled: true
        onClicked: AppSettings.accent = modelData.key

        background: Rectangle {
            radius: width / 2
            color: swatch.modelData.color
            border.width: 3
            // White on the dark dialog; on the light one white would not show.
            border.color: !swatch.current ? "transparent" : AppSettings.dark ? "white" : Theme.text

            Ripple {
                anchors.fill: parent
                clipRadius: width / 2
                pressed: swatch.pressed
                anchor: swatch
                active: swatch.down || swatch.visualFocus || swatch.hovered
                color: Qt.rgba(1, 1, 1, 0.3)
            }
        }

        contentItem: Item {
            Text {
                anchors.centerIn: parent
                visible: swatch.current
                text: Icons.check
                font.family: Icons.regular
                font.pixelSize: Theme.iconMedium
                color: "white"
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }

        ToolTip.visible: hovered
        ToolTip.text: tip
        ToolTip.delay: Theme.tooltipDelay
    }
}
