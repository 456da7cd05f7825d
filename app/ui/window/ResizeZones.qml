import QtQuick
import Kavro

// The frameless window's resize zones: a few pixels along each edge and a little more at each
// corner, with the matching cursors; a press asks the window manager to resize from that edge.
// Above everything, so a press at the edge never reaches the screen under it (it paused the
// picture). Off while the window is maximised or full screen, and where the system hit-tests the
// edges itself (Windows).
Item {
    id: zones

    // The window's visibility: no zones when it is maximised or full screen.
    property int visibility: Window.Windowed

    objectName: "resizeZones"
    visible: WindowControl.drawsResizeZones && visibility !== Window.Maximized && visibility !== Window.FullScreen

    Zone { objectName: "resizeLeft"; edges: Qt.LeftEdge; pointerShape: Qt.SizeHorCursor
        x: 0; y: Theme.resizeCorner; width: Theme.resizeBorder; height: zones.height - 2 * Theme.resizeCorner }
    Zone { objectName: "resizeRight"; edges: Qt.RightEdge; pointerShape: Qt.SizeHorCursor
        x: zones.width - width; y: Theme.resizeCorner; width: Theme.resizeBorder; height: zones.height - 2 * Theme.resizeCorner }
    Zone { objectName: "resizeTop"; edges: Qt.TopEdge; pointerShape: Qt.SizeVerCursor
        x: Theme.resizeCorner; y: 0; width: zones.width - 2 * Theme.resizeCorner; height: Theme.resizeBorder }
    Zone { objectName: "resizeBottom"; edges: Qt.BottomEdge; pointerShape: Qt.SizeVerCursor
        x: Theme.resizeCorner; y: zones.height - height; width: zones.width - 2 * Theme.resizeCorner; height: Theme.resizeBorder }

    Corner { objectName: "resizeTopLeft"; edges: Qt.TopEdge | Qt.LeftEdge; pointerShape: Qt.SizeFDiagCursor; x: 0; y: 0 }
    Corner { objectName: "resizeTopRight"; edges: Qt.TopEdge | Qt.RightEdge; pointerShape: Qt.SizeBDiagCursor
        x: zones.width - width; y: 0 }
    Corner { objectName: "resizeBottomLeft"; edges: Qt.BottomEdge | Qt.LeftEdge; pointerShape: Qt.SizeBDiagCursor
        x: 0; y: zones.height - height }
    Corner { objectName: "resizeBottomRight"; edges: Qt.BottomEdge | Qt.RightEdge; pointerShape: Qt.SizeFDiagCursor
        x: zones.width - width; y: zones.height - height }

    component Zone: MouseArea {
        property int edges
        property int pointerShape

        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: pointerShape
        onPressed: WindowControl.startSystemResize(edges)
    }

    // A corner reaches Theme.resizeCorner along both of its edges, Theme.resizeBorder deep: two
    // strips, one MouseArea each, so the window's content inside the corner stays reachable.
    component Corner: Item {
        id: corner
        property int edges
        property int pointerShape
        readonly property bool atLeft: edges & Qt.LeftEdge
        readonly property bool atTop: edges & Qt.TopEdge

        width: Theme.resizeCorner
        height: Theme.resizeCorner

        Zone { edges: corner.edges; pointerShape: corner.pointerShape
            x: 0; y: corner.atTop ? 0 : parent.height - height; width: parent.width; height: Theme.resizeBorder }
        Zone { edges: corner.edges; pointerShape: corner.pointerShape
            x: corner.atLeft ? 0 : parent.width - width; y: 0; width: Theme.resizeBorder; height: parent.height }
    }
}
