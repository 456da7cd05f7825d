// Windows: the taskbar button of the application window (TaskbarButtons, Qt-free, tested under Wine)
// fed from the media-controls state, and the window's messages handed to it through the toolkit's
// native event filter, before the toolkit itself sees them. SMTC (the system's media card) would be
// another back end behind the same interface.
#include "media_controls_backend.h"

#include "no_media_controls.h"
#include "settings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWindow>

#include "taskbar_buttons_win.h"

namespace {

using mediacontrols::Command;

TaskbarTexts texts()
{
    return TaskbarTexts{
        i18n::tr(QStringLiteral("Précédent"), QStringLiteral("Previous")).toStdWString(),
        i18n::tr(QStringLiteral("Lecture"), QStringLiteral("Play")).toStdWString(),
        i18n::tr(QStringLiteral("Pause"), QStringLiteral("Pause")).toStdWString(),
        i18n::tr(QStringLiteral("Suivant"), QStringLiteral("Next")).toStdWString(),
    };
}

Command::Kind kindOf(TaskbarCommand c)
{
    switch (c) {
    case TaskbarCommand::Previous:
        return Command::Kind::Previous;
    case TaskbarCommand::Next:
        return Command::Kind::Next;
    case TaskbarCommand::Play:
        return Command::Kind::Play;
    case TaskbarCommand::Pause:
        return Command::Kind::Pause;
    case TaskbarCommand::Stop:
        return Command::Kind::Stop;
    case TaskbarCommand::PlayPause:
        break;
    }
    return Command::Kind::PlayPause;
}

class TaskbarMediaControls final : public MediaControlsBackend, public QAbstractNativeEventFilter
{
public:
    explicit TaskbarMediaControls(QWindow *window)
        : m_window(reinterpret_cast<HWND>(window->winId())),
          m_buttons(
              m_window, [this](TaskbarCommand c) { emit command(Command(kindOf(c))); }, texts())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // A window shown before this gets its buttons now; otherwise TaskbarButtonCreated brings them.
        m_buttons.Attach();
        QObject::connect(Settings::instance(), &Settings::changed, this,
                         [this] { m_buttons.SetTexts(texts()); });
    }
    ~TaskbarMediaControls() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    void update(const MediaControlsState &s, mediacontrols::Changes) override
    {
        TaskbarState t;
        t.hasMedia = s.entry != 0;
        t.playing = s.status == MediaControlsState::Status::Playing;
        t.canPrevious = s.canGoPrevious;
        t.canNext = s.canGoNext;
        t.positionMs = s.positionUs / 1000;
        t.lengthMs = s.lengthUs / 1000;
        m_buttons.Update(t);
    }
    void seeked(qint64) override {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->hwnd != m_window)
            return false;
        LRESULT answer = 0;
        if (!m_buttons.HandleMessage(msg->message, msg->wParam, msg->lParam, &answer))
            return false;
        if (result)
            *result = qintptr(answer);
        return true;
    }

private:
    HWND m_window;
    TaskbarButtons m_buttons;
};

} // namespace

std::unique_ptr<MediaControlsBackend> createMediaControlsBackend(QWindow *window)
{
    if (!window)
        return std::make_unique<NoMediaControls>();
    return std::make_unique<TaskbarMediaControls>(window);
}
