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
    // How many columns the panel shows, and the sections cut into them.
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount NOTIFY changed)
    Q_PROPERTY(QVariantList columnSections READ columnSections NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString closeTip READ closeTip NOTIFY changed)

public:
    explicit KeyboardHelp(QObject *parent = nullptr);

    static QVariantList build();
    QVariantList sections() const { return build(); }
    // How many columns of sections a panel this wide holds: one per 300 px, 1 to 3.
    Q_INVOKABLE static int columnCountFor(double width);
    // The sections cut into that many columns, in order, the tallest column as short as it can be
    // (a section's height counted in rows, its title as one and a half).
    Q_INVOKABLE static QVariantList columns(int count);
    int columnCount() const { return m_columnCount; }
    void setColumnCount(int count);
    QVariantList columnSections() const { return columns(m_columnCount); }
    QString title() const;
    QString closeTip() const;

signals:
    void changed();

private:
    int m_columnCount = 1;
};
