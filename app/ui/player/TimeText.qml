import QtQuick
import Kavro

// "1:05  /  3:20" with every digit in a cell of the same width, so the text keeps still while the
// time runs. When the room is short it is cut and fades out at its end.
Item {
    id: time

    property string text: ""

    // The widest digit of the font.
    readonly property real digitWidth: {
        let widest = 0
        for (let d = 0; d <= 9; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return Math.ceil(widest)
    }

    // The text does not fit: its end fades out. The layer that fades it follows a moment later, out
    // of any event's delivery: switched off, a layer's effect is deleted at once, and an item
    // deleted while hover is being delivered crashes the delivery (Qt 6.4 walks a copy of the
    // children). A layer switched by the pointer's hover did exactly that.
    // Cut only when really short of room: the layout may give a fraction of a pixel less than it
    // asked, and the last digit faded for nothing.
    readonly property bool overflows: width + 1 < cells.implicitWidth
    property bool fading: false
    onOverflowsChanged: Qt.callLater(() => time.fading = time.overflows)
    Component.onCompleted: fading = overflows

    objectName: "timeText"
    implicitWidth: Math.ceil(cells.implicitWidth)
    implicitHeight: metrics.height
    clip: true

    FontMetrics {
        id: metrics
        font.pixelSize: 13
    }

    Row {
        id: cells
        anchors.verticalCenter: parent.verticalCenter
        layer.enabled: time.fading
        layer.effect: EdgeFade {
            fadeFrom: Math.max(0, time.width - 24)
            fadeTo: time.width
        }

        // One cell per character; the cells stay while the characters change.
        Repeater {
            model: time.text.length
            delegate: Text {
                required property int index
                readonly property string character: time.text.charAt(index)
                width: character >= "0" && character <= "9" ? time.digitWidth : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                text: character
                color: "white"
                font: metrics.font
            }
        }
    }
}
