/*
 * Stores callbacks from both sides and forwards calls between them: opened paths and the session
 * end go to the application, keep-awake levels to the platform. Paths wait in m_pending until
 * ready() returns them; later ones go to m_open. Once close() has run, the forwarding methods
 * return at once.
 */
#include "instance_channel.h"

void InstanceChannel::setOpenHandler(OpenHandler handler)
{
    m_open = std::move(handler);
}

InstanceChannel::Items InstanceChannel::ready()
{
    m_ready = true;
    Items queued;
    // The swap leaves m_pending empty, so a second ready() cannot return the same items again.
    queued.swap(m_pending);
    return queued;
}

void InstanceChannel::keepAwake(int level)
{
    if (m_closed)
        return;
    if (m_keepAwake)
        m_keepAwake(level < 0 ? 0 : level);
}

void InstanceChannel::setKeepAwakeSink(KeepAwakeSink sink)
{
    m_keepAwake = std::move(sink);
}

void InstanceChannel::setRaiseHandler(RaiseHandler raise)
{
    m_raise = std::move(raise);
}

void InstanceChannel::refuseHandOffs()
{
    m_refusing = true;
}

void InstanceChannel::setSessionEndHandler(SessionEndHandler handler)
{
    m_sessionEnd = std::move(handler);
}

void InstanceChannel::endSession()
{
    if (m_closed || !m_sessionEnd)
        return;
    // The handler closes the window, which may close this channel: call a copy.
    SessionEndHandler end = m_sessionEnd;
    end();
}

void InstanceChannel::handleOpenedPaths(Items items)
{
    if (m_closed)
        return;
    if (m_raise)
        m_raise();
    if (items.empty())
        return;
    // Without a handler, items go on queuing even after ready().
    if (m_ready && m_open) {
        // The handler may re-enter the channel (or replace itself): call a copy.
        OpenHandler open = m_open;
        open(items);
        return;
    }
    m_pending.insert(m_pending.end(), std::make_move_iterator(items.begin()),
                     std::make_move_iterator(items.end()));
}

void InstanceChannel::close()
{
    if (m_closed)
        return;
    // Withdrawn here, because keepAwake() does nothing once m_closed is set.
    if (m_keepAwake)
        m_keepAwake(0);
    m_closed = true;
    m_refusing = true;
    m_open = nullptr;
    m_raise = nullptr;
    m_sessionEnd = nullptr;
}
