#pragma once

#include "kavro_export.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class Settings;

// The user settings as the screens see them (QML singleton AppSettings): the values, the accent
// palette with its names in the current language, changes through Settings::update, and tr(fr, en).
//
// tr is a property holding a function, not a method: a binding such as
//     text: AppSettings.tr("Réglages", "Settings")
// reads the property, so it depends on the language and is re-evaluated when the language changes.
class KAVRO_APP_EXPORT AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY changed)
    Q_PROPERTY(QString accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool sidebar READ sidebar WRITE setSidebar NOTIFY changed)
    Q_PROPERTY(bool resume READ resume WRITE setResume NOTIFY changed)
    Q_PROPERTY(bool previews READ previews WRITE setPreviews NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool isFr READ isFr NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // [{key, color}] in palette order. Constant, so that a list of swatches built from it is never
    // rebuilt (a rebuild would drop hover and tooltips under the pointer).
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    // key -> name in the current language.
    Q_PROPERTY(QVariantMap accentNames READ accentNames NOTIFY changed)
    Q_PROPERTY(QJSValue tr READ tr NOTIFY changed)

public:
    // engine builds the tr functions; without one (C++ tests) tr is undefined.
    explicit AppSettings(Settings *settings, QJSEngine *engine = nullptr, QObject *parent = nullptr);

    static AppSettings *create(QQmlEngine *qml, QJSEngine *js);

    QString lang() const;
    QString accent() const;
    bool dark() const;
    bool sidebar() const;
    bool resume() const;
    bool previews() const;
    double volume() const;
    bool isFr() const;
    QColor color() const;
    QVariantList palette() const;
    QVariantMap accentNames() const;
    QJSValue tr() const;

    // Each setter calls Settings::update with that one value, even when it is the current one.
    void setLang(const QString &lang);
    void setAccent(const QString &accent);
    void setDark(bool dark);
    void setSidebar(bool sidebar);
    void setResume(bool resume);
    void setPreviews(bool previews);

    // Keys "accent", "dark", "lang", "previews", "resume", "sidebar".
    Q_INVOKABLE void update(const QVariantMap &values);
    Q_INVOKABLE void rememberVolume(double volume);
    // The accent's name in the current language; the key itself when it is not in the palette.
    // (QML reads accentNames, which bindings follow.)
    QString accentName(const QString &key) const;

signals:
    void changed();

private:
    QPointer<Settings> m_settings;
    QJSValue m_trFr;
    QJSValue m_trEn;
};
