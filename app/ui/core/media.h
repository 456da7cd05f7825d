#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The core's media helpers as the screens call them: duration text, the name shown for a media
// reference, its kind, and the extension sets of the open dialogs. They read the core's own
// functions, so the screens and the logic always agree.
class KAVRO_APP_EXPORT Media : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Lower case, without the dot, in the core's order.
    Q_PROPERTY(QStringList videoExtensions READ videoExtensions CONSTANT)
    Q_PROPERTY(QStringList audioExtensions READ audioExtensions CONSTANT)

public:
    explicit Media(QObject *parent = nullptr) : QObject(parent) {}

    static QStringList videoExtensions();
    static QStringList audioExtensions();

    // m:ss below an hour, h:mm:ss from there; milliseconds in.
    Q_INVOKABLE QString fmtDuration(qint64 milliseconds) const;
    Q_INVOKABLE QString titleOf(const QString &ref) const;
    Q_INVOKABLE bool isUrl(const QString &text) const;
    Q_INVOKABLE bool isAudioPath(const QString &path) const;
};
