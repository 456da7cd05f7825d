#pragma once

#include "main.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The floating notice at the bottom of the window: one at a time, a new one replaces the shown one
// at once (notices never queue up), each dismissed by itself after four seconds.
class KAVRO_APP_EXPORT ToastModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns the notice")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Grows with every notice, so a view can replay its entry animation for a repeated text.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(int width READ width CONSTANT)

public:
    static constexpr int durationMs = 4000;
    static constexpr int noticeWidth = 420;

    explicit ToastModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool shown() const { return m_shown; }
    int serial() const { return m_serial; }
    int width() const { return noticeWidth; }
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : 0; }

    Q_INVOKABLE void show(const QString &text);
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    // A new notice is shown (also when it replaces one with the same text).
    void posted();

private:
    QString m_text;
    bool m_shown = false;
    int m_serial = 0;
    QTimer m_timer;
};
