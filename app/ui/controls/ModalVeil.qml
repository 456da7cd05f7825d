import QtQuick
import Kavro

// What our modal dialogs dim the window with: black, as the suite page's veil (the Material dim
// is a milky wash that turns black letterboxes grey).
Rectangle {
    color: Theme.modalVeil
    Behavior on opacity { NumberAnimation { duration: 150 } }
}
