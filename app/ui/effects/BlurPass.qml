import QtQuick

// One pass of a separable Gaussian blur along one axis, drawn at the item's size, which is taken
// to be the source texture's. Two passes, the second reading the first through a texture of its
// own, make the blur; a pass never sits inside another item's layer, so a new source picture is
// blurred within the frame that shows it.
ShaderEffect {
    // What is blurred: a texture provider (a ShaderEffectSource, an Image, a layered item).
    property var source
    property bool horizontal: true
    // The Gaussian's standard deviation, in the source's texels (at most about 30).
    property real deviation: 0
    // A tinted pass turns the blurred coverage into a shadow of this colour, its coverage
    // strengthened towards the shape's edge by `spread` (0 to 1).
    property bool tinted: false
    property color color: "black"
    property real spread: 0

    readonly property vector2d texelStep: horizontal ? Qt.vector2d(1 / Math.max(1, width), 0)
                                                     : Qt.vector2d(0, 1 / Math.max(1, height))

    fragmentShader: tinted ? "qrc:/qt/qml/Kavro/shaders/tinted_blur.frag.qsb" : "qrc:/qt/qml/Kavro/shaders/blur.frag.qsb"
}
