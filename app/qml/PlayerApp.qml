import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1280
    height: 780
    visible: true
    title: "KAVRO PLAYER"
}
