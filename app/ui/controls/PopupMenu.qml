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
    // such as "add"), or glyph and glyphFont (optional: a code of Icons and its font), detail
    // (optional: a muted text at the right end, such as a chapter's start) }.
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
        scope.reveal(current)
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
        scope.offset = 0
        closing = false
        if (trigger && trigger.menuShown !== undefined)
            trigger.menuShown = true
        current = -1
        hasChoice = false
        returnFocus = trigger && trigger.Window.activeFocusItem ? trigger.Window.activeFocusItem : null
    }
    // A long list opens on its ticked row (the chapter being played).
    onOpened: {
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].ticked === true)
                scope.reveal(i)
        }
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
        id: scope

        // A list taller than the window (a film's many chapters) scrolls inside the menu, by the
        // wheel and by the keyboard's current row; any other menu shows its rows as they are.
        readonly property real room: menu.parent && menu.parent.Window.window
                                     ? menu.parent.Window.height - 2 * menu.margins - menu.topPadding
                                       - menu.bottomPadding
                                     : rows.implicitHeight
        readonly property bool scrolls: rows.implicitHeight > room
        // How far the rows are scrolled up.
        property real offset: 0
        function scrollTo(y) {
            offset = Math.max(0, Math.min(y, rows.implicitHeight - height))
        }
        function reveal(index) {
            // The column's children hold the repeater too: the row is found by its name.
            let row = null
            for (let i = 0; i < rows.children.length; ++i) {
                if (rows.children[i].objectName === "menuRow_" + index)
                    row = rows.children[i]
            }
            if (!scrolls || !row)
                return
            if (row.y < offset)
                scrollTo(row.y)
            else if (row.y + row.height > offset + height)
                scrollTo(row.y + row.height - height)
        }

        // The widest label decides (the rows themselves take the menu's width).
        implicitWidth: {
            let widest = Theme.menuMinWidth
            for (let i = 0; i < rows.children.length; ++i)
                widest = Math.max(widest, rows.children[i].implicitWidth)
            return widest
        }
        implicitHeight: scrolls ? room : rows.implicitHeight
        clip: scrolls
        focus: true

        Keys.onUpPressed: menu.step(-1)
        Keys.onDownPressed: menu.step(1)
        Keys.onReturnPressed: menu.choose(menu.current)
        Keys.onEnterPressed: menu.choose(menu.current)

        WheelHandler {
            enabled: scope.scrolls
            onWheel: event => scope.scrollTo(scope.offset - event.angleDelta.y / 2)
        }

        Column {
            id: rows
            objectName: "popupMenuRows"
            y: scope.scrolls ? -scope.offset : 0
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
                    detail: modelData.detail ? modelData.detail : ""
                    accent: menu.accent
                    current: menu.current === index
                    onClicked: menu.choose(index)
                }
            }
        }
    }
}
