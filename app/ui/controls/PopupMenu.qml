import QtQuick
import QtQuick.Controls
import Kavro

// The one pop-up menu of the screens (the control bar's speed, subtitle and audio menus, a playlist
// card's actions): a MenuRow per entry, with ticks or leading icons. It opens against its trigger,
// above it when asked (the control bar sits at the bottom of the window). Up, Down, Enter and Escape
// work while it is open; when it closes the keyboard focus goes back to the item that had it, and
// only then is the choice reported, so an action that opens a dialog keeps the dialog focused.
Popup {
    id: menu

    // The entries in order: { value, label, ticked (optional), icon (optional: a name in Icons,
    // such as "add"), or glyph and glyphFont (optional: a code of Icons and its font) }.
    property var entries: []
    // The item the menu opens from.
    property Item trigger: null
    property bool above: false
    property color accent: Theme.accentColor
    // The row the keyboard is on (-1: none yet).
    property int current: -1

    property Item returnFocus: null
    property bool hasChoice: false
    property var choice

    signal chosen(var value)

    // Set from the moment the menu starts to close: a click on the trigger while it fades out
    // opens it again (it used to close it once more, and nothing happened).
    property bool closing: false

    function toggle() {
        if (visible && !closing)
            close()
        else
            open()
    }

    function choose(index) {
        if (index < 0 || index >= entries.length)
            return
        choice = entries[index].value
        hasChoice = true
        close()
    }

    function step(delta) {
        const count = entries.length
        if (count > 0)
            current = current < 0 ? (delta > 0 ? 0 : count - 1) : (current + delta + count) % count
    }

    objectName: "popupMenu"
    parent: trigger
    x: 0
    y: above ? -height - Theme.menuShift : (trigger ? trigger.height : 0)
    margins: Theme.spacing
    padding: 0
    topPadding: Theme.spacing
    bottomPadding: Theme.spacing
    focus: true
    // The trigger toggles the menu itself, so a press on it must not close it first.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    // The trigger's tooltip would cover the menu (IconButton and Pill hide it while menuShown).
    onAboutToHide: {
        closing = true
        if (trigger && trigger.menuShown !== undefined)
            trigger.menuShown = false
    }
    onAboutToShow: {
        closing = false
        if (trigger && trigger.menuShown !== undefined)
            trigger.menuShown = true
        current = -1
        hasChoice = false
        returnFocus = trigger && trigger.Window.activeFocusItem ? trigger.Window.activeFocusItem : null
    }
    onClosed: {
        closing = false
        if (returnFocus)
            returnFocus.forceActiveFocus()
        returnFocus = null
        if (hasChoice) {
            hasChoice = false
            chosen(choice)
        }
    }

    background: Rectangle {
        radius: Theme.menuRadius
        color: Theme.menuBackground
    }

    contentItem: FocusScope {
        // The widest label decides (the rows themselves take the menu's width).
        implicitWidth: {
            let widest = Theme.menuMinWidth
            for (let i = 0; i < rows.children.length; ++i)
                widest = Math.max(widest, rows.children[i].implicitWidth)
            return widest
        }
        implicitHeight: rows.implicitHeight
        focus: true

        Keys.onUpPressed: menu.step(-1)
        Keys.onDownPressed: menu.step(1)
        Keys.onReturnPressed: menu.choose(menu.current)
        Keys.onEnterPressed: menu.choose(menu.current)

        Column {
            id: rows
            width: parent.width

            Repeater {
                model: menu.entries
                delegate: MenuRow {
                    required property var modelData
                    required property int index
                    objectName: "menuRow_" + index
                    width: rows.width
                    value: modelData.value
                    text: modelData.label
                    ticked: modelData.ticked === true
                    glyph: modelData.glyph ? modelData.glyph : modelData.icon ? Icons[modelData.icon] : ""
                    glyphFont: modelData.glyphFont ? modelData.glyphFont : Icons.round
                    accent: menu.accent
                    current: menu.current === index
                    onClicked: menu.choose(index)
                }
            }
        }
    }
}
