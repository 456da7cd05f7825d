import QtQuick
import Kavro

// A button of the control bar's row that a narrow window may move into the row's overflow menu
// (see ButtonRow): set `wanted`, not `visible`, to leave it out of the row.
IconButton {
    id: button

    property bool wanted: true
    // 0: always in the row; otherwise it may go into the overflow menu, higher ranks first.
    property int overflowRank: 0
    // Set by the row while the button sits in its overflow menu.
    property bool overflowed: false
    // Its entry in the overflow menu: the tooltip and the icon, ticked while active.
    readonly property string overflowLabel: tip
    readonly property string overflowGlyph: glyph
    readonly property string overflowGlyphFont: glyphFont
    readonly property bool overflowTicked: active

    function activate(from) {
        clicked()
    }

    visible: wanted && !overflowed
}
