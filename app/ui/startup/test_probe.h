#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

class PlayerController;
class WindowHost;

// What tests and benchmarks that run the real program read of it: when the environment variable
// KAVRO_TEST_PROBE names a file, the running window rewrites that file as JSON four times a second
// with the play queue, the player's state, where a few named controls are, and how smoothly frames
// came (the window is redrawn at a steady pace, so a stall of the interface shows as a long gap
// between two frames). It reads only; nothing reaches the program through it. Without the variable
// nothing of this exists.
class TestProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kVariable = "KAVRO_TEST_PROBE";
    // Redraw pace while probing, and how often the file is written.
    static constexpr int kRedrawMs = 40;
    static constexpr int kWriteMs = 250;
    // Seconds of frame history kept (the longest gap that ended in each wall-clock second).
    static constexpr int kSecondsKept = 600;

    // Starts the probe on the host's window when the variable is set; does nothing otherwise.
    static void startIfAsked(WindowHost &host);

private:
    TestProbe(QQuickWindow *window, QQuickItem *root, const QString &path);
    void onFrameSwapped(); // the render thread
    void write();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QPointer<PlayerController> m_controller;
    QString m_path;
    QTimer m_redraw;
    QTimer m_writer;

    QMutex m_frameLock; // frames are counted on the render thread
    QElapsedTimer m_sinceFrame;
    qint64 m_frames = 0;
    qint64 m_lastFrameMs = 0;         // wall clock, ms since the epoch
    QMap<qint64, qint64> m_gapBySecond; // wall-clock second -> longest gap (ms) that ended in it
};
