#pragma once

#include "control_bar_rules.h"
#include "kavro_export.h"
#include "media_player_base.h"
#include "player_view_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PlayerController;

// The control bar's state and actions over the player view's state (which gives the controller,
// the window modes, the picture fit and the actions that show an on-screen display): what each
// control shows, whether it is enabled, what its menu holds, and what a click does. A player that
// has reported nothing yet reads not playing, volume 0, position zero and rate 1.
class KAVRO_APP_EXPORT ControlBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerViewState *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(MediaPlayerBase *player READ player NOTIFY playerChanged)

    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString playIcon READ playIcon NOTIFY changed)
    Q_PROPERTY(QString playTip READ playTip NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY changed)
    Q_PROPERTY(QString muteTip READ muteTip NOTIFY changed)
    Q_PROPERTY(QString fitIcon READ fitIcon NOTIFY changed)
    Q_PROPERTY(QString fitTip READ fitTip NOTIFY changed)
    Q_PROPERTY(bool onTop READ onTop NOTIFY changed)
    Q_PROPERTY(bool queueOpen READ queueOpen NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY changed)
    Q_PROPERTY(QString fullScreenIcon READ fullScreenIcon NOTIFY changed)
    Q_PROPERTY(QString fullScreenTip READ fullScreenTip NOTIFY changed)

    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)

    Q_PROPERTY(QString speedText READ speedText NOTIFY speedChanged)
    Q_PROPERTY(bool speedHighlighted READ speedHighlighted NOTIFY speedChanged)
    Q_PROPERTY(QVariantList speedEntries READ speedEntries NOTIFY speedChanged)

    Q_PROPERTY(bool subtitlesOn READ subtitlesOn NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList subtitleEntries READ subtitleEntries NOTIFY tracksChanged)
    Q_PROPERTY(bool audioMenuShown READ audioMenuShown NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList audioEntries READ audioEntries NOTIFY tracksChanged)

    // The chapter menu: only for an item with chapters.
    Q_PROPERTY(bool chaptersShown READ chaptersShown NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList chapterEntries READ chapterEntries NOTIFY chaptersChanged)
    Q_PROPERTY(QString chaptersTip READ chaptersTip NOTIFY changed)
    // The A-B loop's ends for the seek bar, seconds (-1: unset).
    Q_PROPERTY(double loopStart READ loopStart NOTIFY loopChanged)
    Q_PROPERTY(double loopEnd READ loopEnd NOTIFY loopChanged)

public:
    explicit ControlBarState(QObject *parent = nullptr);

    PlayerViewState *view() const { return m_view; }
    void setView(PlayerViewState *view);
    PlayerController *controller() const;
    MediaPlayerBase *player() const;

    bool playing() const;
    QString playIcon() const;
    QString playTip() const;
    bool nextEnabled() const;
    double volume() const;
    QString volumeIcon() const;
    QString muteTip() const;
    QString fitIcon() const;
    QString fitTip() const;
    bool onTop() const;
    bool queueOpen() const;
    bool fullScreen() const;
    QString fullScreenIcon() const;
    QString fullScreenTip() const;
    QString timeText() const;
    QString speedText() const;
    bool speedHighlighted() const;
    QVariantList speedEntries() const;
    bool subtitlesOn() const;
    QVariantList subtitleEntries() const;
    bool audioMenuShown() const;
    QVariantList audioEntries() const;
    bool chaptersShown() const;
    QVariantList chapterEntries() const;
    QString chaptersTip() const;
    double loopStart() const;
    double loopEnd() const;

    Q_INVOKABLE void previous();
    Q_INVOKABLE void togglePlay();
    // Does nothing while there is no next item.
    Q_INVOKABLE void next();
    // Ten seconds back or forward, without an on-screen display (the J and L keys show one).
    Q_INVOKABLE void seekBack();
    Q_INVOKABLE void seekForward();
    Q_INVOKABLE void toggleMute();
    // From the slider, continuously and without an on-screen display.
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void chooseSpeed(double speed);
    // "no" switches subtitles off, "file" asks the shell for a subtitle file, anything else is a
    // track id.
    Q_INVOKABLE void chooseSubtitle(const QString &value);
    // A track id, or one of the delay entries (earlier, later, reset).
    Q_INVOKABLE void chooseAudio(const QString &id);
    Q_INVOKABLE void chooseChapter(int index);
    Q_INVOKABLE void snapshot();
    Q_INVOKABLE void cycleFit();
    Q_INVOKABLE void toggleOnTop();
    Q_INVOKABLE void toggleQueue();
    Q_INVOKABLE void toggleFullScreen();
    // A menu of the bar opened or closed: the controls stay while it is open.
    Q_INVOKABLE void setMenuOpen(bool open);
    // The pointer entered or left the bar: the controls stay while it rests there.
    Q_INVOKABLE void setPointerOnControls(bool on);

signals:
    void viewChanged();
    void playerChanged();
    void changed();
    void timeChanged();
    void speedChanged();
    void tracksChanged();
    void chaptersChanged();
    void loopChanged();

private:
    void connectView();
    void emitAll();
    // The chapter menu's entries change with the list, and with the chapter being played.
    void updateChapter(bool listChanged);
    bool chooseDelay(controlbar::DelayOf of, const QString &value);

    QPointer<PlayerViewState> m_view;
    QPointer<PlayerController> m_connectedController;
    // The chapter the menu ticks; the entries change only when it does.
    int m_chapter = -1;
};
