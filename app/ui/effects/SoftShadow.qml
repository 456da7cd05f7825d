import QtQuick

// The blurred, tinted shadow or glow of any item's shape (text, a picture with transparency): its
// coverage blurred by a Gaussian in two passes and drawn in `color`. Make it a sibling of `source`,
// declared before it so that it lies underneath; it follows the source's place and size. The source
// still draws itself.
Item {
    id: shadow

    required property Item source
    // The Gaussian's standard deviation, in item units.
    property real blur: 4
    // How far the coverage is strengthened towards the shape's edge (0 to 1).
    property real spread: 0
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property color color: Qt.rgba(0, 0, 0, 0.5)

    readonly property real padding: Math.ceil(3 * blur) + 1
    readonly property real dpr: Math.max(1, Screen.devicePixelRatio)
    readonly property size pixels: Qt.size(Math.max(1, Math.ceil(width * dpr)), Math.max(1, Math.ceil(height * dpr)))

    x: source.x - padding + horizontalOffset
    y: source.y - padding + verticalOffset
    width: source.width + 2 * padding
    height: source.height + 2 * padding
    visible: source.visible

    // The source with a transparent margin, where the blur spreads.
    ShaderEffectSource {
        id: shape
        visible: false
        sourceItem: shadow.source
        sourceRect: Qt.rect(-shadow.padding, -shadow.padding, shadow.width, shadow.height)
        textureSize: shadow.pixels
    }
    BlurPass {
        id: across
        width: shadow.pixels.width
        height: shadow.pixels.height
        source: shape
        deviation: shadow.blur * shadow.dpr
    }
    ShaderEffectSource {
        id: acrossTexture
        visible: false
        sourceItem: across
        hideSource: true
        textureSize: shadow.pixels
    }
    BlurPass {
        anchors.fill: parent
        source: acrossTexture
        horizontal: false
        deviation: shadow.blur * shadow.dpr
        tinted: true
        color: shadow.color
        spread: shadow.spread
    }
}
