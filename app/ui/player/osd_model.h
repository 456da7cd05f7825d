#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The player view's on-screen display: one short text with an icon, cleared 0.9 s after it was
// shown; a new text replaces the shown one at once and restarts the 0.9 s.
class KAVRO_APP_EXPORT OsdModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player view owns its on-screen display")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // An Icons code, drawn in the rounded style.
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    static constexpr int durationMs = 900;

    explicit OsdModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    QString icon() const { return m_icon; }
    bool shown() const { return !m_text.isEmpty(); }

    void show(const QString &text, const QString &icon);
    void clear();

signals:
    void changed();

private:
    QString m_text;
    QString m_icon;
    QTimer m_timer;
};
