import QtQuick
import Kavro

// A pop-up menu of the control bar with its trigger: it opens 12 px above the trigger, tells the
// bar while it is open (the controls stay shown) and reports the choice after it has closed and
// given the keyboard focus back. In a narrow window the row may move it into its overflow menu
// (see ButtonRow): set `wanted`, not `visible`, to leave it out of the row.
Item {
    id: holder

    required property ControlBarState bar
    property alias entries: menu.entries
    property color accent: Theme.accentColor
    // The trigger (an IconButton or a Pill) is the holder's child; it calls open().
    default property alias trigger: slot.data

    // Whether the row shows it at all.
    property bool wanted: true
    // 0: always in the row; otherwise it may go into the overflow menu, higher ranks first.
    property int overflowRank: 0
    // Set by the row while the control sits in its overflow menu.
    property bool overflowed: false
    // Its entry in the overflow menu.
    property string overflowLabel: ""
    property string overflowGlyph: ""
    property string overflowGlyphFont: Icons.round

    signal chosen(var value)

    // Opens the menu against `from` (the overflow button while the trigger is out of the row), or
    // against the trigger.
    function open(from) {
        menu.trigger = from ? from : holder
        menu.toggle()
    }
    // What the overflow menu's entry does.
    function activate(from) {
        open(from)
    }

    readonly property alias menu: menu

    // Room around the trigger.
    property real padding: 0

    visible: wanted && !overflowed
    implicitWidth: slot.children.length > 0 ? slot.children[0].implicitWidth + 2 * padding : 0
    implicitHeight: slot.children.length > 0 ? slot.children[0].implicitHeight + 2 * padding : 0

    Item {
        id: slot
        anchors.fill: parent
        anchors.margins: holder.padding
    }

    // The trigger's tooltip would cover the menu it opened.
    Binding {
        target: slot.children.length > 0 ? slot.children[0] : null
        property: "menuShown"
        value: menu.visible
        when: slot.children.length > 0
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
