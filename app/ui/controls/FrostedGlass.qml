import QtQuick
import Qt5Compat.GraphicalEffects

// Frosted glass over `cover`: the region `sourceRect` of `source`, blurred by the blur declared
// inside it (reading `backdrop`), with rounded corners. It is read, blurred and masked at a quarter
// of the cover's size, then scaled back up: the blur leaves no detail a full-size pass would keep,
// for a sixteenth of the pixels in every pass. Placed at the cover's top-left corner, it covers it
// exactly.
Item {
    id: glass

    // The item the glass lies under and is sized to.
    required property Item cover
    // What is seen through the glass, and the region of it under the cover (the user binds it to
    // whatever moves the cover over the source).
    property Item source: null
    property rect sourceRect
    property real radius: 20
    // The copy of the region that the blur reads.
    readonly property alias backdrop: behind
    property alias backdropName: behind.objectName

    readonly property int scaleDown: 4

    width: cover.width / scaleDown
    height: cover.height / scaleDown
    layer.enabled: visible
    layer.smooth: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: glass.width
            height: glass.height
            radius: glass.radius / glass.scaleDown
        }
    }
    transform: Scale {
        xScale: glass.scaleDown
        yScale: glass.scaleDown
    }

    ShaderEffectSource {
        id: behind
        anchors.fill: parent
        visible: false
        sourceItem: glass.source
        sourceRect: glass.sourceRect
        textureSize: Qt.size(Math.max(1, Math.ceil(glass.width)), Math.max(1, Math.ceil(glass.height)))
    }
}
