import QtQuick

// A linear gradient between two colours, from `start` to `end` (item coordinates), filling the item
// cut to a rounded rectangle of `radius` (0: the whole item).
ShaderEffect {
    property point start: Qt.point(0, 0)
    property point end: Qt.point(width, height)
    property color startColor: "white"
    property color endColor: "black"
    property real radius: 0
    readonly property size size: Qt.size(width, height)
    readonly property real pixel: 1 / Math.max(1, Screen.devicePixelRatio)

    fragmentShader: "qrc:/qt/qml/Kavro/shaders/linear_gradient.frag.qsb"
}
