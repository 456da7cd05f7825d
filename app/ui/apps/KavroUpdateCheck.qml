import QtQuick
import Kavro

// Wraps the whole interface, shown unchanged, and offers the installer of a newer version once the
// download server announces one (UpdatePrompt decides when and whether).
Item {
    id: wrapper

    property string appId: "player"
    property bool english: false
    default property alias content: holder.data
    readonly property alias prompt: prompt

    objectName: "kavroUpdateCheck"

    Item {
        id: holder
        anchors.fill: parent
    }

    UpdatePrompt {
        id: prompt
        objectName: "updatePrompt"
        appId: wrapper.appId
        english: wrapper.english
        onAskRequested: dialog.open()
    }

    OnDemandPopup {
        id: dialog
        sourceComponent: UpdateDialog {
            prompt: wrapper.prompt
        }
    }
}
