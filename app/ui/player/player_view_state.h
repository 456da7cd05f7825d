#pragma once

#include "center_state.h"
#include "kavro_export.h"
#include "player_keys.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ControlsVisibility;
class OsdModel;
class PlayerController;
class WindowService;

// The decisions of the player view: the keyboard map's commands, clicks and the wheel on the
// picture, the on-screen display, the controls' visibility, full screen and always on top, the
// picture fit, snapshots, the overlays in the middle of the picture, and the window title that
// follows the current item. The view gives it the window's PlayerController; what belongs to the
// shell (dialogs, notices, settings) leaves as signals.
class KAVRO_APP_EXPORT PlayerViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // The current item's title (empty without one), shown in the title bar.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(OsdModel *osd READ osd CONSTANT)
    Q_PROPERTY(ControlsVisibility *controls READ controls CONSTANT)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY windowModeChanged)
    Q_PROPERTY(bool onTop READ onTop NOTIFY windowModeChanged)
    // Picture fit: 0 Fit, 1 Fill, 2 Stretch (the video surface's Fit values).
    Q_PROPERTY(int fit READ fit NOTIFY fitChanged)
    Q_PROPERTY(centerstate::Overlay centerOverlay READ centerOverlay NOTIFY overlaysChanged)
    Q_PROPERTY(bool audioPicture READ audioPicture NOTIFY overlaysChanged)
    // "3 / 12" for the audio picture; empty with a single item.
    Q_PROPERTY(QString queuePosition READ queuePosition NOTIFY titleChanged)
    // The keyboard help is drawn over the picture (? and F1; Escape closes it).
    Q_PROPERTY(bool helpShown READ helpShown WRITE setHelpShown NOTIFY helpShownChanged)

public:
    static constexpr int doubleClickMs = 300;

    explicit PlayerViewState(QObject *parent = nullptr);
    // The view goes: full screen and always on top are undone, the window is named after the
    // program again.
    ~PlayerViewState() override;

    // "<title> - KAVRO PLAYER" for a current item, "KAVRO PLAYER" without one.
    static QString windowTitleFor(const QString &current);

    PlayerController *controller() const { return m_controller; }
    void setController(PlayerController *controller);
    QString title() const { return m_title; }
    OsdModel *osd() const { return m_osd; }
    ControlsVisibility *controls() const { return m_controls; }
    bool fullScreen() const { return m_fullScreen; }
    bool onTop() const { return m_onTop; }
    int fit() const { return m_fit; }
    centerstate::Overlay centerOverlay() const { return m_overlay; }
    bool audioPicture() const { return m_audioPicture; }
    bool helpShown() const { return m_helpShown; }
    void setHelpShown(bool shown);
    QString queuePosition() const;
    // A click was made less than 300 ms ago: the next one makes a double click.
    bool tapPending() const { return m_tapTimer.isActive(); }

    // The window whose title and modes the view sets; the one QML sees unless a test gives its own.
    void setWindow(WindowService *window);

    // A key press or repeat (Qt key, modifiers, auto-repeat): true when the view handled it.
    Q_INVOKABLE bool key(int key, int modifiers, bool autoRepeat);
    // A click on the picture: play or pause at once; a second click within 300 ms undoes that and
    // toggles full screen.
    Q_INVOKABLE void tap();
    // A wheel turn over the picture: away from the user louder, otherwise quieter.
    Q_INVOKABLE void wheel(int deltaY);
    // Pointer moved or key pressed: controls shown, idle timer restarted.
    Q_INVOKABLE void poke();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void toggleOnTop();
    Q_INVOKABLE void cycleFit();
    Q_INVOKABLE void screenshot();
    Q_INVOKABLE void setSpeed(double speed);
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void volumeBy(double points);
    // The home chip: playback stops, the queue empties and the shell shows the home screen.
    Q_INVOKABLE void home();
    // Chapters: each shows the chapter landed on, or nothing when it stepped through the queue.
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void previousChapter();
    Q_INVOKABLE void toggleLoop();
    // One frame forward (+1) or back (-1); shows the time reached once the frame is there.
    Q_INVOKABLE void stepFrame(int direction);
    Q_INVOKABLE void subtitleDelayBy(int ms);
    Q_INVOKABLE void audioDelayBy(int ms);
    // To tenth 0 to 9 of the item; nothing without a duration.
    Q_INVOKABLE void jumpToTenth(int tenth);

signals:
    void controllerChanged();
    void titleChanged();
    void windowModeChanged();
    void fitChanged();
    void overlaysChanged();
    void helpShownChanged();
    // The shell's actions.
    void openFilesRequested();
    void addFilesRequested();
    void saveQueueRequested();
    void openLinkRequested();
    void loadSubtitleRequested();
    void settingsRequested();
    void noticeRequested(const QString &text);

private:
    void onController();
    void updateOverlays();
    void run(const playerkeys::Command &command);
    WindowService *window() const;

    QPointer<PlayerController> m_controller;
    QPointer<WindowService> m_window;
    bool m_ownWindow = false;
    QString m_title;
    OsdModel *m_osd = nullptr;
    ControlsVisibility *m_controls = nullptr;
    QTimer m_tapTimer;
    bool m_fullScreen = false;
    bool m_onTop = false;
    int m_fit = 0;
    centerstate::Overlay m_overlay = centerstate::Overlay::Nothing;
    bool m_audioPicture = false;
    bool m_helpShown = false;
};
