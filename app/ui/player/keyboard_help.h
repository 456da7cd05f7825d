#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The keyboard help's content, made from the key map's own table: one section per group (playback,
// picture, sound and subtitles, playlist, window), each row its key caps and what the keys do, in
// the chosen language. A key added to the map shows here without anything else to change.
class KAVRO_APP_EXPORT KeyboardHelp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{ title, rows: [{ id, keys: [text…], text }] }], in the help's order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString closeTip READ closeTip NOTIFY changed)

public:
    explicit KeyboardHelp(QObject *parent = nullptr);

    static QVariantList build();
    QVariantList sections() const { return build(); }
    QString title() const;
    QString closeTip() const;

signals:
    void changed();
};
