/*
 * Collects pointer events, the bar's geometry, loop ends and the player's signals, and funnels
 * each change through update(), which rebuilds the layout from scratch. The getters read that
 * stored layout, so what the bar shows comes from a single calculation. The same pass steers the
 * preview before changed() is emitted. Seeks leave through seekTo, reached from click and dragEnd.
 */
#include "seek_bar_state.h"

#include "media_player_base.h"
#include "settings.h"

SeekBarState::SeekBarState(QObject *parent) : SeekBarState(PreviewSource::Options{}, parent) {}

SeekBarState::SeekBarState(const PreviewSource::Options &previewOptions, QObject *parent)
    : QObject(parent), m_preview(new SeekPreview(previewOptions, this))
{
}

void SeekBarState::setPlayer(MediaPlayerBase *player)
{
    if (player == m_player)
        return;
    // Without this the former player would go on triggering updates. Only its links to this object
    // are cut.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        connect(player, &MediaPlayerBase::positionChanged, this, &SeekBarState::update);
        connect(player, &MediaPlayerBase::durationChanged, this, &SeekBarState::update);
        connect(player, &MediaPlayerBase::bufferedPositionChanged, this, &SeekBarState::update);
        connect(player, &MediaPlayerBase::chaptersChanged, this, &SeekBarState::update);
    }
    emit playerChanged();
    update();
}

void SeekBarState::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    update();
}

void SeekBarState::setLoopStart(double seconds)
{
    if (seconds == m_loopStart)
        return;
    m_loopStart = seconds;
    update();
}

void SeekBarState::setLoopEnd(double seconds)
{
    if (seconds == m_loopEnd)
        return;
    m_loopEnd = seconds;
    update();
}

void SeekBarState::setBubbleWidth(double width)
{
    if (width == m_bubbleWidth || !(width > 0))
        return;
    m_bubbleWidth = width;
    update();
}

QVariantList SeekBarState::ticks() const
{
    QVariantList out;
    for (const double f : m_layout.ticks)
        out.append(f);
    return out;
}

QString SeekBarState::bubbleChapter() const
{
    // The layout's index may outlive the player, since the QPointer turns null by itself when the
    // player is destroyed.
    if (!m_layout.bubble || m_layout.bubbleChapter < 0 || !m_player)
        return {};
    return chapters::label(m_player->chapterList(), m_layout.bubbleChapter);
}

QString SeekBarState::bubbleText() const
{
    return m_layout.bubble ? fmtDuration(m_layout.bubbleMs) : QString();
}

qint64 SeekBarState::durationMs() const
{
    return m_player ? seekbar::wholeMs(m_player->duration()) : 0;
}

void SeekBarState::enter()
{
    m_hovered = true;
    update();
}

void SeekBarState::move(double x)
{
    m_hoverX = x;
    update();
}

void SeekBarState::leave()
{
    m_hovered = false;
    m_hoverX.reset();
    update();
}

void SeekBarState::click(double x)
{
    // The guard avoids dividing by zero; a click beyond either end is limited to 0..1 by
    // seekTarget.
    if (m_width > 0)
        seekTo(x / m_width);
}

void SeekBarState::dragStart(double x)
{
    if (!m_layout.seekable)
        return;
    m_dragFraction = seekbar::fractionAt(x, m_width);
    m_hoverX = x;
    update();
}

void SeekBarState::dragUpdate(double x)
{
    m_dragFraction = seekbar::fractionAt(x, m_width);
    m_hoverX = x;
    update();
}

void SeekBarState::dragEnd()
{
    // The seek comes before the reset, so if the player signals a new position during the call,
    // the layout still shows the dragged point rather than the old position.
    if (m_dragFraction)
        seekTo(*m_dragFraction);
    m_dragFraction.reset();
    update();
}

void SeekBarState::dragCancel()
{
    m_dragFraction.reset();
    update();
}

void SeekBarState::seekTo(double fraction)
{
    if (!m_player)
        return;
    // Without a duration there is no target and the player is left alone. At 0.25 of 200000 ms the
    // target is 50000 ms, passed on as 50.0 seconds.
    if (const auto target = seekbar::seekTarget(durationMs(), fraction))
        m_player->seek(double(*target) / 1000.0);
}

void SeekBarState::update()
{
    // A player that has reported nothing yet reads zero everywhere.
    seekbar::Input in;
    if (m_player) {
        in.positionMs = seekbar::wholeMs(m_player->position());
        in.durationMs = durationMs();
        in.bufferedMs = seekbar::wholeMs(m_player->bufferedPosition());
        // Every chapter is added, even one at zero, so that indexes here match the player's list,
        // where bubbleChapter() looks up the label.
        for (const chapters::Chapter &c : m_player->chapterList())
            in.chapterMs.append(seekbar::wholeMs(c.time));
    }
    // Zero is a valid loop end, so only negatives mean unset. The test is needed because wholeMs
    // turns -1 into 0, which would draw a marker at the start.
    if (m_loopStart >= 0)
        in.loopAMs = seekbar::wholeMs(m_loopStart);
    if (m_loopEnd >= 0)
        in.loopBMs = seekbar::wholeMs(m_loopEnd);
    in.bubbleWidth = m_bubbleWidth;
    in.width = m_width;
    in.hoverX = m_hoverX;
    in.dragFraction = m_dragFraction;
    in.hovered = m_hovered;
    m_layout = seekbar::layout(in);
    // The preview follows the bubble: asked for at its time, dropped with it.
    if (m_layout.bubble)
        m_preview->hover(m_layout.bubbleMs);
    else
        m_preview->leave();
    emit changed();
}
