import QtQuick
import Kavro

// A pop-up menu of the control bar with its trigger: it opens 12 px above the trigger, tells the
// bar while it is open (the controls stay shown) and reports the choice after it has closed and
// given the keyboard focus back.
Item {
    id: holder

    required property ControlBarState bar
    property alias entries: menu.entries
    property color accent: Theme.accentColor
    // The trigger (an IconButton or a Pill) is the holder's child; it calls open().
    default property alias trigger: slot.data

    signal chosen(var value)

    function open() {
        menu.toggle()
    }

    readonly property alias menu: menu

    // Room around the trigger.
    property real padding: 0

    implicitWidth: slot.children.length > 0 ? slot.children[0].implicitWidth + 2 * padding : 0
    implicitHeight: slot.children.length > 0 ? slot.children[0].implicitHeight + 2 * padding : 0

    Item {
        id: slot
        anchors.fill: parent
        anchors.margins: holder.padding
    }

    PopupMenu {
        id: menu
        trigger: holder
        above: true
        accent: holder.accent
        onAboutToShow: holder.bar.setMenuOpen(true)
        onAboutToHide: holder.bar.setMenuOpen(false)
        onChosen: value => holder.chosen(value)
    }
}
