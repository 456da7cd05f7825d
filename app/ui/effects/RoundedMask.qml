import QtQuick

// `source` (a texture provider: a hidden Image, a ShaderEffectSource) drawn at the item's size and
// cut to a rounded rectangle with an antialiased edge. The mask is computed: no mask item, no layer.
ShaderEffect {
    property var source
    property real radius: 0
    readonly property size size: Qt.size(width, height)
    readonly property real pixel: 1 / Math.max(1, Screen.devicePixelRatio)

    fragmentShader: "qrc:/qt/qml/Kavro/shaders/rounded_mask.frag.qsb"
}
