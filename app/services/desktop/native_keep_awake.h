#pragma once
// Linux and other Unix systems: keep-awake levels as D-Bus inhibitions. Level 1 (audio plays) holds
// the login manager's sleep inhibitor; level 2 (video plays) also inhibits the screen saver through
// org.freedesktop.ScreenSaver. Without a bus, or without those services, nothing happens.
// Calls are asynchronous: a request answered after it was withdrawn is released at once.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class NativeKeepAwake : public QObject
{
    Q_OBJECT
public:
    explicit NativeKeepAwake(QObject *parent = nullptr);
    ~NativeKeepAwake() override;

    void setLevel(int level);
    int level() const { return m_level; }

    // For tests and diagnostics: what is held right now.
    bool holdsSleepInhibitor() const { return m_sleepLock.isValid(); }
    bool holdsScreenSaverInhibit() const { return m_cookie != 0; }

signals:
    void heldChanged();

private:
    void wantSleep(bool want);
    void wantScreen(bool want);
    bool connectBuses();

    QDBusConnection m_session;
    QDBusConnection m_system;
    bool m_busesTried = false;
    int m_level = 0;

    bool m_screenWanted = false;
    bool m_screenPending = false;
    uint m_cookie = 0;

    bool m_sleepWanted = false;
    bool m_sleepPending = false;
    QDBusUnixFileDescriptor m_sleepLock;
};
