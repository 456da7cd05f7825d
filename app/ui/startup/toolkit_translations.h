#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

class QQmlEngine;

// Qt's own translations (the texts the toolkit draws: its file dialogs' labels and buttons, sizes
// and dates, the context menus of text fields) in the interface language, following every change
// of it. The program's own texts are pairs chosen by the language (i18n::tr) and need none of this.
class KAVRO_APP_EXPORT ToolkitTranslations : public QObject
{
    Q_OBJECT

public:
    // Loads the language's catalogue at once; `engine` re-reads the QML texts after a change.
    explicit ToolkitTranslations(QQmlEngine *engine = nullptr, QObject *parent = nullptr);
    ~ToolkitTranslations() override;

    // The language whose catalogue is installed ("" when none: English, or none found).
    QString language() const { return m_language; }
    // Where Qt's catalogues are looked for (Qt's translations folder; on Windows the program's
    // "translations" folder beside it, where the Windows build puts them).
    static QString folder();

private:
    void apply();

    QPointer<QQmlEngine> m_engine;
    QTranslator m_translator;
    QString m_language;
    QString m_asked;
};
