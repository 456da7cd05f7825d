#include "keyboard_help.h"

#include "player_keys.h"
#include "settings.h"

#include <QVariantMap>

KeyboardHelp::KeyboardHelp(QObject *parent) : QObject(parent)
{
    // Every text follows the language.
    connect(Settings::instance(), &Settings::changed, this, &KeyboardHelp::changed);
}

QVariantList KeyboardHelp::build()
{
    using playerkeys::Group;
    QVariantList out;
    for (const Group group :
         {Group::Playback, Group::Picture, Group::SoundAndSubtitles, Group::Queue, Group::Window}) {
        QVariantList rows;
        for (const playerkeys::Row &row : playerkeys::rows()) {
            if (row.group != group)
                continue;
            rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                    {QStringLiteral("keys"), playerkeys::keyNames(row)},
                                    {QStringLiteral("text"), playerkeys::text(row)}});
        }
        out.append(QVariantMap{{QStringLiteral("title"), playerkeys::groupName(group)},
                               {QStringLiteral("rows"), rows}});
    }
    return out;
}

QString KeyboardHelp::title() const
{
    return i18n::tr(QStringLiteral("Raccourcis clavier"), QStringLiteral("Keyboard shortcuts"));
}

QString KeyboardHelp::closeTip() const
{
    return i18n::tr(QStringLiteral("Fermer (Échap)"), QStringLiteral("Close (Esc)"));
}
