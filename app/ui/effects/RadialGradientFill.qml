import QtQuick

// A radial gradient filling the item: `centerColor` at `center`, turning into `edgeColor` on the
// ellipse of the two radii around it, and `edgeColor` beyond.
ShaderEffect {
    property point center: Qt.point(width / 2, height / 2)
    property real horizontalRadius: width / 2
    property real verticalRadius: height / 2
    property color centerColor: "white"
    property color edgeColor: "black"
    readonly property size size: Qt.size(width, height)
    readonly property size radii: Qt.size(horizontalRadius, verticalRadius)

    fragmentShader: "qrc:/qt/qml/Kavro/shaders/radial_gradient.frag.qsb"
}
