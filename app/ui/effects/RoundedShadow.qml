import QtQuick

// The soft shadow or glow of a rounded rectangle the size of the item (fill the item it belongs to
// and place it below that item). Computed in closed form for every pixel: no source texture, no
// blur pass, so it animates for the price of its pixels. It reaches `blur` × 3 beyond the shape.
Item {
    id: shadow

    // The shape's corner radius.
    property real radius: 0
    // The Gaussian's standard deviation, and how far the shape grows before it is blurred.
    property real blur: 4
    property real spread: 0
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property color color: Qt.rgba(0, 0, 0, 0.5)

    readonly property real reach: Math.ceil(3.5 * blur + spread)

    ShaderEffect {
        x: Math.min(0, shadow.horizontalOffset) - shadow.reach
        y: Math.min(0, shadow.verticalOffset) - shadow.reach
        width: shadow.width + Math.abs(shadow.horizontalOffset) + 2 * shadow.reach
        height: shadow.height + Math.abs(shadow.verticalOffset) + 2 * shadow.reach

        readonly property size size: Qt.size(width, height)
        readonly property size boxSize: Qt.size(shadow.width + 2 * shadow.spread, shadow.height + 2 * shadow.spread)
        // From this item's centre to the shape's: the offset, minus the room the offset itself took.
        readonly property vector2d boxOffset: Qt.vector2d(shadow.horizontalOffset / 2, shadow.verticalOffset / 2)
        readonly property real radius: shadow.radius + shadow.spread
        readonly property real deviation: shadow.blur
        readonly property color color: shadow.color

        fragmentShader: "qrc:/qt/qml/Kavro/shaders/rounded_shadow.frag.qsb"
    }
}
