import QtQuick

// A layer effect that fades its item out from x = `fadeFrom` to x = `fadeTo` (item units), and
// leaves it transparent beyond: `layer.enabled: true; layer.effect: EdgeFade { fadeFrom: 40 }`.
ShaderEffect {
    property var source
    property real fadeTo: width
    property real fadeFrom: fadeTo - 24
    readonly property real fadeStart: width > 0 ? fadeFrom / width : 0
    readonly property real fadeEnd: width > 0 ? fadeTo / width : 1

    fragmentShader: "qrc:/qt/qml/Kavro/shaders/edge_fade.frag.qsb"
}
