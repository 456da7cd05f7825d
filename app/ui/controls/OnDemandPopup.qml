import QtQuick

// A pop-up made on its first opening rather than with the screen that holds it. Made at start, the
// dialogs lengthened the building of the home screen, and each dialog's button row started an
// animation that kept the window redrawing for seconds. Once made, the pop-up stays.
Loader {
    // The pop-up, made by the first call.
    function ensure() {
        active = true
        return item
    }

    function open() {
        ensure().open()
    }

    anchors.fill: parent
    active: false
}
