#pragma once

#include "kavro_export.h"

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

// A painted language flag (QML type Flag): "fr" the French tricolour, "en" the United Kingdom's
// Union Flag, drawn to any size with slightly rounded corners.
class KAVRO_APP_EXPORT FlagItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Flag)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit FlagItem(QQuickItem *parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString &code);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

    // Draws the flag of code ("fr" or "en"; nothing for another code) into rect.
    static void paintFlag(QPainter &painter, const QRectF &rect, const QString &code, qreal radius);

signals:
    void codeChanged();
    void radiusChanged();

private:
    QString m_code = QStringLiteral("fr");
    qreal m_radius = 2.0;
};
