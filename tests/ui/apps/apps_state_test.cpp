// The suite page's rows and actions, the update dialog's texts and the Store addresses, without a
// window.
#include "apps_model.h"
#include "external_links.h"
#include "kavro_catalogue.h"
#include "update_prompt.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

// GoogleTest finds this overload through the type of the argument, so a failed comparison shows
// readable text. It has to stay in QString's own namespace, the global one, to be found.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(AppsCatalogue, ThisProgramsRowAndEveryPictureExist)
{
    const QList<KavroApp> &apps = KavroCatalogue::apps();
    const KavroApp *player = KavroCatalogue::find(QStringLiteral("player"));
    // Asserted, since the next lines dereference the pointer.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->nameFr, QStringLiteral("KAVRO PLAYER"));
    EXPECT_EQ(player->nameEn, QStringLiteral("KAVRO PLAYER"));
    EXPECT_EQ(KavroCatalogue::displayName(QStringLiteral("player"), true), QStringLiteral("KAVRO PLAYER"));
    EXPECT_EQ(KavroCatalogue::find(QStringLiteral("nothing")), nullptr);

    QSet<QString> ids;
    for (const KavroApp &app : apps) {
        // The id also picks the picture's resource path, so two rows with the same id would share
        // one picture.
        EXPECT_FALSE(ids.contains(app.id)) << "twice: " << app.id.toStdString();
        ids.insert(app.id);
        for (const QString &text : {app.nameFr, app.nameEn, app.descFr, app.descEn})
            EXPECT_FALSE(text.isEmpty()) << app.id.toStdString();
        // A resource that is missing or cannot be decoded leaves a null image of width 0, so the
        // width check below also proves that the picture exists.
        const QImage picture(QStringLiteral(":/assets/apps/%1.png").arg(app.id));
        EXPECT_GE(picture.width(), 54) << app.id.toStdString();
        EXPECT_EQ(picture.width(), picture.height()) << app.id.toStdString();
    }
    // The page shows every kind of action.
    QSet<AppsModel::Action> actions;
    for (const KavroApp &app : apps)
        actions.insert(AppsModel::action(app, QStringLiteral("player")));
    // The set drops repeats, so 3 means that three different actions occur in the catalogue,
    // however many rows it has.
    EXPECT_EQ(actions.size(), 3);

    for (const char *button : {":/assets/apps/button.png", ":/assets/apps/button_en.png"}) {
        const QImage picture{QString::fromLatin1(button)};
        // 216 is the width the window gives this button: a 240 column less 12 on each side. A
        // narrower picture would have to be enlarged.
        EXPECT_GE(picture.width(), 216) << button;
        EXPECT_GT(picture.width(), picture.height()) << button;
    }
}

TEST(AppsCatalogue, ActionOfARow)
{
    struct Case
    {
        const char *id;
        const char *storeId;
        AppsModel::Action action;
    };
    // The program's own id wins over the store id. For another program the store id decides:
    // present gives Download, empty gives ComingSoon.
    const Case cases[] = {
        {"player", "", AppsModel::Action::Installed},
        {"player", "9NKAVROPLAYER", AppsModel::Action::Installed}, // whatever its store id
        {"studio", "9NKAVROSTUDIO", AppsModel::Action::Download},
        {"studio", "", AppsModel::Action::ComingSoon},
    };
    for (const Case &c : cases) {
        // The other fields keep their defaults, since the id and the store id are all these cases
        // vary.
        KavroApp app;
        app.id = QString::fromLatin1(c.id);
        app.storeId = QString::fromLatin1(c.storeId);
        EXPECT_EQ(AppsModel::action(app, QStringLiteral("player")), c.action) << c.id << " " << c.storeId;
    }

    struct Text
    {
        AppsModel::Action action;
        const char *en;
        const char *fr;
    };
    const Text texts[] = {
        {AppsModel::Action::Installed, "Installed", "Installé"},
        {AppsModel::Action::Download, "Download", "Télécharger"},
        {AppsModel::Action::ComingSoon, "Coming soon", "Bientôt"},
    };
    // The French texts hold accents stored as UTF-8. Read as Latin-1, the last letter of
    // "Installé" would become two characters and the comparison would fail.
    for (const Text &t : texts) {
        EXPECT_EQ(AppsModel::actionText(t.action, true), QString::fromUtf8(t.en));
        EXPECT_EQ(AppsModel::actionText(t.action, false), QString::fromUtf8(t.fr));
    }
}

TEST(AppsCatalogue, ModelRowsFollowTheLanguage)
{
    AppsModel model;
    const QList<KavroApp> &apps = KavroCatalogue::apps();
    // Asserted because the loop below uses the model's row number as an index into the catalogue
    // list.
    ASSERT_EQ(model.rowCount(), apps.size());
    const QHash<int, QByteArray> roles = model.roleNames();
    // Roles are looked up by the names the interface uses, so their numbers can change freely. A
    // name that is not there would give 0, which is Qt::DisplayRole.
    const int name = roles.key("name"), description = roles.key("description"), image = roles.key("image");

    // One model goes through both languages, so the English pass fails if the rows keep their
    // French texts. The picture's address has to be the same in both.
    for (bool english : {false, true}) {
        model.setEnglish(english);
        for (int row = 0; row < model.rowCount(); ++row) {
            const KavroApp &app = apps[row];
            const QModelIndex index = model.index(row);
            EXPECT_EQ(model.data(index, name).toString(), english ? app.nameEn : app.nameFr);
            EXPECT_EQ(model.data(index, description).toString(), english ? app.descEn : app.descFr);
            EXPECT_EQ(model.data(index, image).toString(),
                      QStringLiteral("qrc:/assets/apps/%1.png").arg(app.id));
        }
    }
}

TEST(AppsLinks, StoreAddresses)
{
    // FullyEncoded keeps percent escapes in the compared text; the default form may show some of
    // them decoded.
    EXPECT_EQ(ExternalLinks::storeAppUrl(QStringLiteral("9NBLGGH4NNS1")).toString(QUrl::FullyEncoded),
              QStringLiteral("ms-windows-store://pdp/?productid=9NBLGGH4NNS1"));
    EXPECT_EQ(ExternalLinks::storeWebUrl(QStringLiteral("9NBLGGH4NNS1")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://apps.microsoft.com/detail/9NBLGGH4NNS1"));
    // An id is one piece of the address, never more.
    EXPECT_EQ(ExternalLinks::storeWebUrl(QStringLiteral("a/../b?c")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://apps.microsoft.com/detail/a%2F..%2Fb%3Fc"));
}

TEST(UpdateDialogTexts, ExactTextsInBothLanguages)
{
    // The arguments are the language flag, the program's name, the new version and then the
    // installed one. Different versions, 1.0.7 and 1.0.6, make a swap of the last two visible.
    EXPECT_EQ(UpdatePrompt::message(true, QStringLiteral("KAVRO PLAYER"), QStringLiteral("1.0.7"),
                                    QStringLiteral("1.0.6")),
              QStringLiteral("KAVRO PLAYER 1.0.7 is available (you have 1.0.6).\n"
                             "Download and run the installer: your settings and files are kept."));
    EXPECT_EQ(
        UpdatePrompt::message(false, QStringLiteral("KAVRO PLAYER"), QStringLiteral("1.0.7"),
                              QStringLiteral("1.0.6")),
        QStringLiteral("KAVRO PLAYER 1.0.7 est disponible (vous avez la 1.0.6).\n"
                       "Téléchargez et lancez l'installeur : vos réglages et vos fichiers sont conservés."));

    UpdatePrompt prompt;
    // The same prompt is switched from English to French, so each text has to follow the current
    // language.
    for (bool english : {true, false}) {
        prompt.setEnglish(english);
        EXPECT_EQ(prompt.title(), english ? QStringLiteral("New version available")
                                          : QStringLiteral("Nouvelle version disponible"));
        EXPECT_EQ(prompt.laterText(), english ? QStringLiteral("Later") : QStringLiteral("Plus tard"));
        EXPECT_EQ(prompt.downloadText(),
                  english ? QStringLiteral("Download") : QStringLiteral("Télécharger"));
    }
}
