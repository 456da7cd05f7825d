import QtQuick

// Frosted glass over `cover`: the region `sourceRect` of `source`, blurred by a Gaussian of
// deviation `blur`, with rounded corners. The region is read, blurred and then shown at a quarter
// of the cover's size and scaled back up: the blur leaves no detail a full-size pass would keep,
// for a sixteenth of the pixels in every pass. The chain (copy, two passes, rounded mask) holds no
// layer inside another, so a new picture under the glass is blurred in the frame that shows it.
// Placed at the cover's top-left corner, it covers it exactly.
Item {
    id: glass

    // The item the glass lies under and is sized to.
    required property Item cover
    // What is seen through the glass, and the region of it under the cover (the user binds it to
    // whatever moves the cover over the source).
    property Item source: null
    property rect sourceRect
    property real radius: 20
    // The Gaussian's standard deviation at full size.
    property real blur: 18
    // The copy of the region that the blur reads.
    readonly property alias backdrop: behind
    property alias backdropName: behind.objectName

    readonly property int scaleDown: 4
    readonly property real dpr: Math.max(1, Screen.devicePixelRatio)
    readonly property size pixels: Qt.size(Math.max(1, Math.ceil(width * dpr / scaleDown)),
                                           Math.max(1, Math.ceil(height * dpr / scaleDown)))

    width: cover.width
    height: cover.height

    ShaderEffectSource {
        id: behind
        visible: false
        sourceItem: glass.source
        sourceRect: glass.sourceRect
        textureSize: glass.pixels
    }
    BlurPass {
        id: across
        width: glass.pixels.width
        height: glass.pixels.height
        source: behind
        deviation: glass.blur * glass.dpr / glass.scaleDown
    }
    ShaderEffectSource {
        id: acrossTexture
        visible: false
        sourceItem: across
        hideSource: true
        textureSize: glass.pixels
    }
    BlurPass {
        id: down
        width: glass.pixels.width
        height: glass.pixels.height
        source: acrossTexture
        horizontal: false
        deviation: glass.blur * glass.dpr / glass.scaleDown
    }
    ShaderEffectSource {
        id: downTexture
        visible: false
        sourceItem: down
        hideSource: true
        textureSize: glass.pixels
    }
    RoundedMask {
        anchors.fill: parent
        source: downTexture
        radius: glass.radius
    }
}
