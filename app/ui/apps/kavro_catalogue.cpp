/*
 * Holds the suite's fixed table of applications and looks rows up by id. The table is built at the
 * first call and not changed afterwards, so the references and pointers handed out stay valid
 * while the program runs. Row order is display order, and an empty store id makes a row other than
 * the running program's show as coming soon.
 */
#include "kavro_catalogue.h"

const QList<KavroApp> &KavroCatalogue::apps()
{
    // Store ids: the maker's own products are entered here once they are published. Until then the
    // placeholders below have a length no Store id has, so they can never open someone else's
    // product page.
    static const QList<KavroApp> catalogue = {
        {QStringLiteral("player"), QStringLiteral("KAVRO PLAYER"), QStringLiteral("KAVRO PLAYER"), QString(),
         QStringLiteral("Vos vidéos et votre musique, avec reprise, listes de lecture et sous-titres."),
         QStringLiteral("Your videos and music, with resume, playlists and subtitles.")},
        {QStringLiteral("studio"), QStringLiteral("KAVRO STUDIO"), QStringLiteral("KAVRO STUDIO"),
         QStringLiteral("9NKAVROSTUDIO"),
         QStringLiteral("Montez vos vidéos simplement : découpe, titres, musique et export."),
         QStringLiteral("Edit your videos simply: trim, titles, music and export.")},
        {QStringLiteral("photo"), QStringLiteral("KAVRO PHOTO"), QStringLiteral("KAVRO PHOTO"),
         QStringLiteral("9NKAVROPHOTOS"),
         QStringLiteral("Parcourez, triez et retouchez vos photos en un clin d'œil."),
         QStringLiteral("Browse, sort and touch up your photos in a blink.")},
        {QStringLiteral("convert"), QStringLiteral("KAVRO CONVERTISSEUR"), QStringLiteral("KAVRO CONVERTER"),
         QString(),
         QStringLiteral("Convertissez vos fichiers audio et vidéo dans le format qu'il vous faut."),
         QStringLiteral("Convert your audio and video files to the format you need.")},
    };
    return catalogue;
}

const KavroApp *KavroCatalogue::find(const QString &id)
{
    // Going through the rows by reference matters: the address returned is that of the row in the
    // static table, not of a copy that dies with the loop. The match is exact and case-sensitive,
    // so "Player" finds nothing, and with a duplicate id the first row would win.
    for (const KavroApp &app : apps())
        if (app.id == id)
            return &app;
    return nullptr;
}

QString KavroCatalogue::displayName(const QString &id, bool english)
{
    const KavroApp *app = find(id);
    if (!app)
        return id;
    return english ? app->nameEn : app->nameFr;
}
