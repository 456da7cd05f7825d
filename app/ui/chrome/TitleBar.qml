import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kavro

// The application's own title bar: logo and name, a drag area with the current title, the
// language, colour, mode and settings chips, an optional home chip, the open button and the
// caption buttons. On the home screen it sits on the accent gradient; over the video (overlay) it
// fades from black to transparent, its controls kept in the upper 42 pixels.
Item {
    id: bar

    property string title: ""
    property bool overlay: false
    // Shows the home chip (the player view: it stops playback and returns home).
    property bool showHome: false
    // Shows the caption buttons at the bar's right end (the player view puts them over the queue
    // panel while it is open, so they stay in the window's corner).
    property bool captionButtons: true
    readonly property alias chrome: windowChrome

    // A narrow bar first drops the product name, then the open button's label, so that the title
    // keeps some room and every chip stays.
    readonly property var fit: RowFitter.fit(width, [
        { width: logo.Layout.leftMargin + logo.Layout.preferredWidth },
        { width: productName.Layout.leftMargin + productName.implicitWidth, rank: 2 },
        { width: dragArea.Layout.leftMargin + dragArea.Layout.rightMargin
                 + Math.min(titleText.implicitWidth, Theme.titleMinimumWidth), minWidth: 2 * Theme.spacingLarge },
        { width: chipGroup.Layout.preferredWidth },
        { width: bar.showHome ? homeChip.Layout.leftMargin + homeChip.implicitWidth : 0 },
        { width: openButton.labelWidth, rank: 1 },
        { width: openButton.Layout.leftMargin + openButton.Layout.rightMargin + openButton.compactWidth },
        { width: bar.captionButtons ? windowButtons.implicitWidth : 0 }
    ], 0)

    signal openClicked()
    signal settingsClicked()
    signal homeClicked()

    objectName: "titleBar"
    implicitHeight: overlay ? Theme.titleBarOverlayHeight : Theme.titleBarHeight

    Rectangle {
        anchors.fill: parent
        visible: !bar.overlay
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.titleGradientStart }
            GradientStop { position: 0.5; color: Theme.titleGradientMiddle }
            GradientStop { position: 1; color: Theme.titleGradientEnd }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: bar.overlay
        gradient: Gradient {
            GradientStop { position: 0; color: "#D9000000" }
            GradientStop { position: 0.5; color: "#80000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }

    // The one chrome helper of the bar, shared with its caption buttons so that each window event
    // is handled once.
    WindowChrome {
        id: windowChrome
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.titleBarHeight
        spacing: 0

        Image {
            id: logo
            objectName: "titleLogo"
            Layout.leftMargin: Theme.spacingMedium
            Layout.preferredWidth: Theme.logoSize
            Layout.preferredHeight: Theme.logoSize
            source: "qrc:/assets/logo.png"
            // Decoded at the size it is shown in device pixels: a picture shown at its own size needs
            // no mipmaps, which the graphics thread would make before the first frame.
            sourceSize: Qt.size(Theme.logoSize * Screen.devicePixelRatio, Theme.logoSize * Screen.devicePixelRatio)
            smooth: true
        }

        Label {
            id: productName
            objectName: "productName"
            visible: !bar.fit.overflowed[1]
            Layout.leftMargin: Theme.spacing
            text: "KAVRO PLAYER"
            color: "white"
            font.pixelSize: Theme.fontSmall
            font.weight: 800
            font.letterSpacing: 1
        }

        // Drag moves the window; a double click maximises or restores it.
        Item {
            id: dragArea
            objectName: "titleDragArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge

            Label {
                id: titleText
                objectName: "titleText"
                anchors.fill: parent
                text: bar.title
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: bar.overlay ? Theme.fontBody : Theme.fontLabel
                font.weight: bar.overlay ? Font.DemiBold : Font.Normal
            }

            MouseArea {
                property point pressedAt
                property bool moving: false

                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: mouse => { pressedAt = Qt.point(mouse.x, mouse.y); moving = false }
                onPositionChanged: mouse => {
                    if (!moving && pressed
                            && Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) >= Qt.styleHints.startDragDistance) {
                        moving = true
                        windowChrome.startMove()
                    }
                }
                onDoubleClicked: windowChrome.toggleMaximizedByQuery()
            }
        }

        Rectangle {
            id: chipGroup
            objectName: "chipGroup"
            Layout.preferredHeight: Theme.chipGroupHeight
            Layout.preferredWidth: chips.implicitWidth + Theme.spacing
            radius: 8
            color: Qt.rgba(1, 1, 1, 0.14)

            Row {
                id: chips
                anchors.centerIn: parent
                spacing: Theme.spacingTiny

                Repeater {
                    model: [
                        { code: "fr", tip: "Français" },
                        { code: "en", tip: "English" }
                    ]
                    delegate: Chip {
                        id: langChip
                        required property var modelData
                        objectName: "langChip_" + modelData.code
                        tip: modelData.tip
                        selected: AppSettings.lang === modelData.code
                        onClicked: AppSettings.lang = modelData.code

                        contentItem: Item {
                            implicitWidth: Theme.flagWidth
                            implicitHeight: Theme.flagHeight

                            Flag {
                                anchors.centerIn: parent
                                width: Theme.flagWidth
                                height: Theme.flagHeight
                                code: langChip.modelData.code
                                opacity: AppSettings.lang === code ? 1 : 0.55
                            }
                        }
                    }
                }

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 18
                    color: Qt.rgba(1, 1, 1, 0.3)
                }

                Chip {
                    id: accentChip
                    objectName: "accentChip"
                    tip: AppSettings.tr("Couleur du logiciel", "App color")
                    glyph: Icons.palette
                    menuShown: accentMenu.visible
                    onClicked: accentMenu.visible ? accentMenu.close() : accentMenu.open()

                    Popup {
                        id: accentMenu
                        objectName: "accentMenu"
                        // Centred under the chip, just below the bar.
                        y: accentChip.height + Theme.spacingMedium
                        x: (accentChip.width - width) / 2
                        padding: Theme.spacingLarge
                        // The chip itself toggles the menu, so a press on it must not close it first.
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        // Escape reaches a popup only while it has the keyboard; on close the
                        // keyboard goes back to the screen that had it.
                        focus: true
                        property Item returnFocus: null
                        onAboutToShow: returnFocus = accentChip.Window.activeFocusItem
                        onClosed: {
                            if (returnFocus)
                                returnFocus.forceActiveFocus()
                            returnFocus = null
                        }
                        Material.elevation: 8
                        background: Rectangle {
                            color: Theme.panel
                            radius: 8
                            border.color: Theme.line
                        }
                        contentItem: AccentSwatches {}
                    }
                }

                Chip {
                    objectName: "modeChip"
                    tip: AppSettings.dark ? AppSettings.tr("Mode clair", "Light mode")
                                          : AppSettings.tr("Mode sombre", "Dark mode")
                    glyph: AppSettings.dark ? Icons.lightMode : Icons.darkMode
                    glyphColor: AppSettings.dark ? Theme.sun : "white"
                    onClicked: AppSettings.dark = !AppSettings.dark
                }

                Chip {
                    objectName: "settingsChip"
                    tip: AppSettings.tr("Réglages", "Settings")
                    glyph: Icons.settings
                    onClicked: bar.settingsClicked()
                }
            }
        }

        Chip {
            id: homeChip
            objectName: "homeChip"
            visible: bar.showHome
            Layout.leftMargin: Theme.spacing
            tip: AppSettings.tr("Accueil", "Home")
            glyph: Icons.home
            onClicked: bar.homeClicked()
        }

        OpenButton {
            id: openButton
            compact: bar.fit.overflowed[5]
            Layout.leftMargin: Theme.spacing
            Layout.rightMargin: Theme.spacing
        }

        WindowButtons {
            id: windowButtons
            visible: bar.captionButtons
            Layout.alignment: Qt.AlignTop
            chrome: windowChrome
        }
    }

    // A small icon button of the bar: a rounded square, a stronger hover fill, and a fill with a
    // ring when it shows the current choice.
    component Chip: IconButton {
        property bool selected: false

        glyphFont: Icons.regular
        glyphSize: Theme.iconSmall
        implicitHeight: Theme.chipHeight
        implicitWidth: Math.max(Theme.chipHeight, implicitContentWidth + leftPadding + rightPadding)
        radius: Theme.chipRadius
        hoverColor: Qt.rgba(1, 1, 1, 0.18)
        restColor: selected ? Qt.rgba(1, 1, 1, 0.22) : "transparent"
        ringWidth: 1
        ringColor: selected ? Qt.rgba(1, 1, 1, 0.54) : "transparent"
    }

    // "Open": white with accent text on the gradient, accent with white text over the video.
    component OpenButton: AbstractButton {
        id: open
        // The folder icon alone, in a narrow bar.
        property bool compact: false
        readonly property real compactWidth: openIcon.implicitWidth + 28
        readonly property real labelWidth: openRow.spacing + openLabel.implicitWidth

        objectName: "openButton"
        implicitHeight: 30
        implicitWidth: compact ? compactWidth : compactWidth + labelWidth
        hoverEnabled: true
        focusPolicy: Qt.NoFocus // keys belong to the screen: Space must not open the dialog again
        onClicked: bar.openClicked()

        readonly property color fill: bar.overlay ? Theme.accent : "white"
        readonly property color ink: bar.overlay ? Theme.onAccent : Theme.accent

        background: Rectangle {
            radius: height / 2
            color: open.down ? Qt.darker(open.fill, 1.12) : open.hovered ? Qt.darker(open.fill, 1.05) : open.fill
        }
        contentItem: Item {
            Row {
                id: openRow
                anchors.centerIn: parent
                spacing: Theme.spacingSmall
                Text {
                    id: openIcon
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.folderOpen
                    font.family: Icons.regular
                    font.pixelSize: Theme.iconSmall
                    color: open.ink
                }
                Text {
                    id: openLabel
                    objectName: "openButtonLabel"
                    visible: !open.compact
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppSettings.tr("Ouvrir", "Open")
                    font.pixelSize: Theme.fontSmall
                    font.bold: true
                    color: open.ink
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }

        ToolTip.visible: hovered
        ToolTip.text: AppSettings.tr("Ouvrir (Ctrl+O)", "Open (Ctrl+O)")
        ToolTip.delay: Theme.tooltipDelay
    }
}
