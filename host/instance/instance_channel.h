#pragma once
// The instance channel between the host and the application, an in-process object with three calls:
// "ready" (application -> host: switch to direct delivery, take what was queued), "keepAwake"
// (application -> host: level 0 nothing plays, 1 audio, 2 video) and "open" (host -> application:
// the items of one forwarded command line).
//
// Items forwarded before the application is ready wait here, in arrival order, and come back once,
// as the result of ready(); afterwards every record is delivered as its own "open" call.
//
// The application library calls this object across the library boundary: every call it makes is
// virtual, so it always runs the host's code. Single-threaded: the UI thread only.

#include <functional>
#include <string>
#include <vector>

class InstanceChannel
{
public:
    using Items = std::vector<std::string>;
    using OpenHandler = std::function<void(const Items &)>;
    using KeepAwakeSink = std::function<void(int level)>;
    using RaiseHandler = std::function<void()>;
    using SessionEndHandler = std::function<void()>;

    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel &) = delete;
    InstanceChannel &operator=(const InstanceChannel &) = delete;
    virtual ~InstanceChannel() = default;

    // Application side. The handler is installed before ready() so that no "open" can be lost.
    virtual void setOpenHandler(OpenHandler handler);
    virtual Items ready();
    virtual void keepAwake(int level);

    // Application side: the program starts to close. Later starts are refused from now on (the
    // receiver answers 0), so that they become the next player instead of handing their files to
    // this one. Items already accepted are still delivered.
    virtual void refuseHandOffs();
    bool refusesHandOffs() const { return m_refusing; }

    // Application side: what to do when the user's session ends (Windows reports it to the window):
    // save everything as a window close does, synchronously, for the process may end as soon as
    // endSession() returns.
    virtual void setSessionEndHandler(SessionEndHandler handler);

    // Platform side: what keep-awake levels do, and how the window comes to the front.
    virtual void setKeepAwakeSink(KeepAwakeSink sink);
    virtual void setRaiseHandler(RaiseHandler raise);

    // One accepted record: raise the window (also for an empty one), then deliver or queue.
    virtual void handleOpenedPaths(Items items);

    // The user's session is ending: runs the application's handler, if any, before returning.
    virtual void endSession();

    // The window is going: withdraw any keep-awake request and stop delivering.
    virtual void close();

    bool isReady() const { return m_ready; }
    const Items &pending() const { return m_pending; }

private:
    OpenHandler m_open;
    KeepAwakeSink m_keepAwake;
    RaiseHandler m_raise;
    SessionEndHandler m_sessionEnd;
    Items m_pending;
    bool m_ready = false;
    bool m_closed = false;
    bool m_refusing = false;
};
