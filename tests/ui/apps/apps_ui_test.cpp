// The suite page and the update check in the real window under Xvfb, with the real start-up, the
// real network code against an HTTP server on 127.0.0.1 run by the test, and the system's address
// handler replaced by a recorder (QDesktopServices' own hook), so no browser starts.
//
// The update check runs once per process: every test here is its own process (ctest runs each
// case alone), and each starts the application once, except the one that rebuilds it on purpose.
#include "apps_model.h"
#include "kavro_catalogue.h"
#include "kavro_version.h"
#include "local_http_server.h"
#include "settings.h"
#include "ui_session.h"
#include "update_check.h"
#include "update_prompt.h"

#include <QColor>
#include <QDesktopServices>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Receives what the program hands to the system's browser or Store.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // The slot is named as a string, so Qt looks it up at run time: open has to stay a slot that
    // takes one QUrl, or the addresses no longer arrive here.
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "ms-windows-store"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are registered for the whole process and point at this object, so each scheme
    // set in the constructor has to be unset before it goes.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "ms-windows-store"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Addresses in the order received. A test that compares with an exact list after several
    // clicks has to clear this before each one.
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The version as the dialog is expected to print it: the built-in text after the checker's own
// clean-up, so expected texts and server answers start from the same form.
QString ourVersion()
{
    return UpdateCheck::withoutBuildMetadata(QStringLiteral(KAVRO_VERSION_TEXT));
}

// Changes only the last dot-separated piece, without any carry: 1.4.9 with +1 becomes 1.4.10, and
// 1.4.2 with -1 becomes 1.4.1. That piece has to be a plain number, since toInt() turns other text
// into 0.
QString ourVersionPlus(int delta)
{
    QStringList pieces = ourVersion().split(u'.');
    pieces.last() = QString::number(pieces.last().toInt() + delta);
    return pieces.join(u'.');
}

// Writes the settings the expected texts and colours depend on, so a test does not rest on what
// was stored before. The side column is switched on because the apps button sits in it.
void useSettings(const QString &lang, bool dark)
{
    Settings::instance()->update(
        Settings::Changes{.accent = QStringLiteral("emerald"), .dark = dark, .lang = lang, .sidebar = true});
}

// Points the check at `base` for this test.
class DownloadServerGuard
{
public:
    // Declared before the session in each test: the variable is then set before start-up and stays
    // set until that session has been destroyed.
    explicit DownloadServerGuard(const QUrl &base)
    {
        qputenv("KAVRO_DOWNLOAD_BASE", base.toString().toUtf8());
    }
    ~DownloadServerGuard() { qunsetenv("KAVRO_DOWNLOAD_BASE"); }
};

// Null when nothing has that name and also when the object is of another type, so tests assert on
// the result before they read its status.
UpdatePrompt *promptOf(const UiSession &session)
{
    return qobject_cast<UpdatePrompt *>(session.findObject(QStringLiteral("updatePrompt")));
}

// A popup's `opened` turns true only when its enter transition has finished, so waiting for it
// means the content is in place for clicks. A missing object counts as not open.
bool isOpen(const UiSession &session, const char *popup)
{
    QObject *object = session.findObject(QString::fromLatin1(popup));
    return object && object->property("opened").toBool();
}

// `visible` stays true through the exit transition, so waiting for this to be false means the
// popup is really gone, while isOpen() is already false as it starts to close. A missing object
// also gives false, so a misspelt name would satisfy a check that nothing is shown.
bool isShown(const UiSession &session, const char *popup)
{
    QObject *object = session.findObject(QString::fromLatin1(popup));
    return object && object->property("visible").toBool();
}

// The apps button once the poster above it has loaded and the column has its final layout.
QQuickItem *settledAppsButton(const UiSession &session)
{
    QQuickItem *button = session.waitForItem(QStringLiteral("appsButton"));
    QQuickItem *poster = session.find(QStringLiteral("sideImage")); // drawn through its rounded mask
    if (!button || !poster)
        return nullptr;
    // Both edges are compared in scene coordinates. The height test comes first because a poster
    // of height 0 would let the button pass at a place it leaves once the picture arrives, and a
    // click aimed there would miss.
    const bool settled = UiSession::waitFor([&] {
        return poster->height() > 0 &&
               button->mapToScene({0, 0}).y() > poster->mapToScene({0, poster->height()}).y();
    });
    // Null on time-out as well as for a missing item, so one null check in the caller covers both.
    return settled ? button : nullptr;
}

// A missing object yields a text such as "<no appsPageTitle>" instead of an empty string, so the
// failed comparison itself says which item was not found.
QString textOf(const UiSession &session, const QString &name)
{
    QObject *object = session.findObject(name);
    return object ? object->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

TEST(SuitePage, OpensFromTheButtonShowsEveryRowWithItsActionAndCloses)
{
    // French and dark to begin with, so the later switch to English and light has to change the
    // texts and colours that are checked again.
    useSettings(QStringLiteral("fr"), true);
    // The check fails at once against a closed port; it must not disturb the page.
    DownloadServerGuard server(
        QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::closedPort())));
    // Declared before the session, so it is destroyed after it and still receives whatever the
    // window opens while closing.
    UrlRecorder recorder;
    UiSession session;
    ASSERT_TRUE(session.ok());

    QQuickItem *button = settledAppsButton(session);
    ASSERT_NE(button, nullptr);
    // 216: the column's 240 less a margin of 12 on each side.
    EXPECT_EQ(button->width(), 240 - 2 * 12); // as wide as the side column's content
    EXPECT_TRUE(session.find(QStringLiteral("appsButtonImage"))
                    ->property("source")
                    .toUrl()
                    .toString()
                    .endsWith(QStringLiteral("/apps/button.png")));
    // Under the poster, once that has its height.
    session.hover(button);
    // The scale is waited for rather than read once, as it may take several frames to arrive, and
    // qFuzzyCompare accepts the rounding of a floating-point value.
    EXPECT_TRUE(UiSession::waitFor([&] { return qFuzzyCompare(button->scale(), 1.03); })) << "not hovered";

    session.click(button);
    ASSERT_TRUE(UiSession::waitFor([&] { return isOpen(session, "appsPage"); }));
    EXPECT_EQ(textOf(session, QStringLiteral("appsPageTitle")), QStringLiteral("Nos applications"));
    EXPECT_EQ(textOf(session, QStringLiteral("appsPageSubtitle")),
              QStringLiteral("La suite KAVRO pour Windows, gratuite sur le Microsoft Store"));
    // A popup is not itself an item, so its colour and width are read from its background item.
    // The wait above has already found the page, so this lookup has something to read from.
    auto *page = qobject_cast<QQuickItem *>(
        session.findObject(QStringLiteral("appsPage"))->property("background").value<QObject *>());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("color").value<QColor>(), QColor(0x16, 0x16, 0x1A));
    EXPECT_EQ(page->width(), 820); // the window is wider than 820 + 2 * 32

    // Every row in catalogue order, with its name and the action of its kind.
    qreal previousY = -1;
    for (const KavroApp &app : KavroCatalogue::apps()) {
        const QString id = app.id;
        QQuickItem *row = session.find(QStringLiteral("appRow_") + id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        const qreal y = row->mapToScene({0, 0}).y();
        EXPECT_GT(y, previousY) << id.toStdString();
        previousY = y;
        EXPECT_EQ(row->property("color").value<QColor>(), QColor(0x20, 0x20, 0x26));
        EXPECT_EQ(textOf(session, QStringLiteral("appName_") + id), app.nameFr);
        EXPECT_EQ(textOf(session, QStringLiteral("appDescription_") + id), app.descFr);

        // The expected action and label come from AppsModel, with "player" as the running program,
        // so this loop checks that the page agrees with the model. The literal text after the loop
        // pins one label independently of it.
        const AppsModel::Action action = AppsModel::action(app, QStringLiteral("player"));
        QQuickItem *actionButton = session.find(QStringLiteral("appAction_") + id);
        ASSERT_NE(actionButton, nullptr);
        EXPECT_EQ(textOf(session, QStringLiteral("appActionText_") + id),
                  AppsModel::actionText(action, false));
        EXPECT_EQ(actionButton->isEnabled(), action == AppsModel::Action::Download) << id.toStdString();
        EXPECT_EQ(actionButton->width(), 150);

        // Emptied for each row, so the exact comparison below sees only what this click opened.
        recorder.urls.clear();
        // Disabled buttons are clicked as well, to show that they open nothing.
        session.click(actionButton);
        if (action == AppsModel::Action::Download) {
            ASSERT_TRUE(UiSession::waitFor([&] { return !recorder.urls.isEmpty(); })) << id.toStdString();
            EXPECT_EQ(recorder.urls,
                      QList<QUrl>{QUrl(QStringLiteral("https://apps.microsoft.com/detail/") + app.storeId)});
        } else {
            // There is no signal to wait for when nothing should happen, so pending events are run
            // once to let a queued opening arrive before the list is checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(recorder.urls.isEmpty()) << id.toStdString();
        }
        // Neither kind of click may close the page, and the next row's click depends on it being
        // open.
        EXPECT_TRUE(isOpen(session, "appsPage"));
    }
    EXPECT_EQ(textOf(session, QStringLiteral("appActionText_player")), QStringLiteral("Installé"));

    // The language and the mode follow the settings while it is open.
    useSettings(QStringLiteral("en"), false);
    // Only the title is waited for; the other texts and colours are then read at once, so they
    // have to change together with it.
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return textOf(session, QStringLiteral("appsPageTitle")) == QStringLiteral("Our apps"); }));
    EXPECT_EQ(textOf(session, QStringLiteral("appActionText_player")), QStringLiteral("Installed"));
    // `page` is the item fetched in dark mode, so the open page has to recolour itself.
    EXPECT_EQ(page->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(session.find(QStringLiteral("appRow_player"))->property("color").value<QColor>(),
              QColor(0xF6, 0xF6, 0xF8));
    EXPECT_TRUE(session.find(QStringLiteral("appsButtonImage"))
                    ->property("source")
                    .toUrl()
                    .toString()
                    .endsWith(QStringLiteral("/apps/button_en.png")));

    session.click(session.find(QStringLiteral("appsPageClose")));
    // Waits until the page is gone, so the second opening starts from a closed page.
    EXPECT_TRUE(UiSession::waitFor([&] { return !isShown(session, "appsPage"); }));

    // Opened again, Escape closes it too.
    session.click(settledAppsButton(session));
    ASSERT_TRUE(UiSession::waitFor([&] { return isOpen(session, "appsPage"); }));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !isShown(session, "appsPage"); }));
}

// A newer version on the server: the dialog with its exact texts, then Download or Later.
struct NewerCase
{
    // "en" expects the English texts; any other value is compared with the French ones.
    const char *lang;
    // True presses Download, false presses Later.
    bool download;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// NewerCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const NewerCase &c, std::ostream *os)
{
    *os << c.lang << (c.download ? " Download" : " Later");
}

class NewerVersion : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P(NewerVersion, ShowsTheDialogOnceAndDownloadOpensTheInstaller)
{
    const NewerCase c = GetParam();
    const bool english = QString::fromLatin1(c.lang) == u"en";
    useSettings(QString::fromLatin1(c.lang), true);
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    // With a program at 1.4.2 the answer is {"player":"1.4.3"}: one step in the last number has to
    // be enough to count as newer.
    server.answer(200, "{\"player\":\"" + ourVersionPlus(1).toUtf8() + "\"}");
    DownloadServerGuard base(server.url());
    UrlRecorder recorder;

    {
        // The session lives in its own block so that it is fully destroyed before the second one
        // is built, while the server and the recorder go on living.
        UiSession session;
        ASSERT_TRUE(session.ok());
        ASSERT_NE(promptOf(session), nullptr);
        EXPECT_EQ(promptOf(session)->status(), UpdatePrompt::Status::Waiting);
        EXPECT_TRUE(server.requests().isEmpty()); // not before the 3 s

        // The 30 s cover the delay before the check as well as the request. On failure the status
        // and the number of requests tell a check that never asked from an answer that was not
        // accepted.
        ASSERT_TRUE(UiSession::waitFor([&] { return isOpen(session, "updateDialog"); }, 30000))
            << "status " << int(promptOf(session)->status()) << ", requests " << server.requests().size();
        // Fatal, because the next line indexes the list.
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].path, "/telechargements/kavro-versions.json");

        const QString expected =
            english ? QStringLiteral("KAVRO PLAYER %1 is available (you have %2).\n"
                                     "Download and run the installer: your settings and files are kept.")
                    : QStringLiteral("KAVRO PLAYER %1 est disponible (vous avez la %2).\n"
                                     "Téléchargez et lancez l'installeur : vos réglages et vos fichiers sont "
                                     "conservés.");
        // Passing both versions to one arg() call fills %1 and %2 in a single pass: the offered
        // version first, the current one second.
        EXPECT_EQ(textOf(session, QStringLiteral("updateDialogText")),
                  expected.arg(ourVersionPlus(1), ourVersion()));
        EXPECT_EQ(textOf(session, QStringLiteral("updateDialogTitle")),
                  english ? QStringLiteral("New version available")
                          : QStringLiteral("Nouvelle version disponible"));
        EXPECT_EQ(session.findObject(QStringLiteral("updateLater"))->property("text").toString(),
                  english ? QStringLiteral("Later") : QStringLiteral("Plus tard"));
        EXPECT_EQ(session.find(QStringLiteral("updateDialogIcon"))->property("color").value<QColor>(),
                  QColor(0xE1, 0x06, 0x00));

        session.click(session.waitForItem(c.download ? QStringLiteral("updateDownload")
                                                     : QStringLiteral("updateLater")));
        EXPECT_TRUE(UiSession::waitFor([&] { return !isShown(session, "updateDialog"); }));
        if (c.download) {
            ASSERT_TRUE(UiSession::waitFor([&] { return !recorder.urls.isEmpty(); }));
            // The installer is expected under the same base as the version file, so
            // KAVRO_DOWNLOAD_BASE has to govern both addresses.
            EXPECT_EQ(recorder.urls, QList<QUrl>{server.url(
                                         QStringLiteral("telechargements/KAVRO-PLAYER-Installation.exe"))});
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(recorder.urls.isEmpty());
        }
    }

    // The interface built again in the same process does not ask again.
    UiSession again;
    ASSERT_TRUE(again.ok());
    ASSERT_NE(promptOf(again), nullptr);
    // The record that the check has run has to outlive the first session and its UpdatePrompt,
    // since this prompt belongs to a new interface.
    EXPECT_EQ(promptOf(again)->status(), UpdatePrompt::Status::AlreadyStarted);
    EXPECT_EQ(server.requests().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(UpdateCheck, NewerVersion,
                         ::testing::Values(NewerCase{"en", true}, NewerCase{"fr", true},
                                           NewerCase{"fr", false}),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name once; {"fr", false} becomes frLater.
                             return std::string(info.param.lang) +
                                    (info.param.download ? "Download" : "Later");
                         });

// Nothing newer, or no usable answer: the check ends and nothing is shown.
struct QuietCase
{
    // Also the name of the test, so it has to be unique and made of letters, digits and
    // underscores.
    const char *label;
    int status; // 0: no server listening
    // OURS and OLDER are placeholders that the test body replaces, as the table cannot spell out
    // the current version.
    const char *body;
};

void PrintTo(const QuietCase &c, std::ostream *os)
{
    *os << c.label;
}

class NothingShown : public ::testing::TestWithParam<QuietCase>
{
};

TEST_P(NothingShown, CheckEndsWithoutADialog)
{
    const QuietCase c = GetParam();
    useSettings(QStringLiteral("en"), true);
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    QByteArray body = c.body;
    // For a program at 1.4.2, OURS becomes 1.4.2 and OLDER becomes 1.4.1; bodies without either
    // word go out as they stand.
    body.replace("OURS", ourVersion().toUtf8());
    body.replace("OLDER", ourVersionPlus(-1).toUtf8());
    server.answer(c.status, body);
    // With status 0 the server started above is left aside and the check is pointed at a closed
    // port, so the connection itself fails.
    DownloadServerGuard base(
        c.status == 0 ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::closedPort()))
                      : server.url());

    UiSession session;
    ASSERT_TRUE(session.ok());
    UpdatePrompt *prompt = promptOf(session);
    ASSERT_NE(prompt, nullptr);
    // The missing dialog proves something only once the check has ended, so Done is awaited first.
    ASSERT_TRUE(UiSession::waitFor([&] { return prompt->status() == UpdatePrompt::Status::Done; }, 30000));
    // Shows that the quiet result followed a real answer; in the closed-port case no request can
    // reach this server.
    if (c.status != 0) {
        EXPECT_EQ(server.requests().size(), 1);
    }
    // Lets a dialog that was queued as the check ended appear before its absence is tested.
    QCoreApplication::processEvents();
    EXPECT_FALSE(isShown(session, "updateDialog"));
}

// NotFound and NumberInsteadOfText carry a high version on purpose: only the 404 status, or the
// number where a text belongs, gives a reason to ignore it.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, NothingShown,
                         ::testing::Values(QuietCase{"SameVersion", 200, "{\"player\":\"OURS\"}"},
                                           QuietCase{"OlderVersion", 200, "{\"player\":\"OLDER\"}"},
                                           QuietCase{"NotFound", 404, "{\"player\":\"99.0\"}"},
                                           QuietCase{"NumberInsteadOfText", 200, "{\"player\":99}"},
                                           QuietCase{"ClosedPort", 0, ""}),
                         [](const auto &info) { return std::string(info.param.label); });

// A version of 30 000 digits is newer, and the dialog says so in a line: its buttons stay in the
// window and in reach.
TEST(UpdateCheckUi, AVersionOfThousandsOfDigitsLeavesTheDialogsButtonsInTheWindow)
{
    useSettings(QStringLiteral("en"), true);
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    // So many nines fit no built-in integer type, so the dialog can open only if the comparison
    // copes with numbers of any length.
    server.answer(200, "{\"player\":\"" + QByteArray(30000, '9') + "\"}");
    DownloadServerGuard base(server.url());
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(UiSession::waitFor([&] { return isOpen(session, "updateDialog"); }, 30000));
    const QString text = textOf(session, QStringLiteral("updateDialogText"));
    // The failure message prints just the first 100 characters, as a text that was not shortened
    // would hold the whole version.
    EXPECT_LT(text.size(), 300) << text.left(100).toStdString();
    // The shortened number keeps at least five digits on each side of an ellipsis character.
    EXPECT_TRUE(text.contains(QStringLiteral("99999\u202699999")));
    const QSizeF window = session.window()->size();
    for (const char *name : {"updateDownload", "updateLater"}) {
        QQuickItem *button = session.waitForItem(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // The whole rectangle is mapped, not just a corner, so a button that is partly cut off by
        // the window's edge fails too.
        const QRectF r = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), window).contains(r))
            << name << " at " << r.y() << ", window " << window.height();
    }
}

// A server that never answers: the window keeps working while the check waits, and the check gives
// up after its time-out without a word.
TEST(UpdateCheckUi, ServerThatNeverAnswersLeavesTheWindowResponsive)
{
    useSettings(QStringLiteral("fr"), true);
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setMode(LocalHttpServer::Mode::Silent);
    DownloadServerGuard base(server.url());

    UiSession session;
    ASSERT_TRUE(session.ok());
    UpdatePrompt *prompt = promptOf(session);
    ASSERT_NE(prompt, nullptr);
    // Once the server has seen the request, the check is surely under way, so the status can be
    // read without a race.
    ASSERT_TRUE(UiSession::waitFor([&] { return server.requests().size() == 1; }, 20000));
    EXPECT_EQ(prompt->status(), UpdatePrompt::Status::Checking);

    // While the request hangs, the suite page opens and closes.
    session.click(settledAppsButton(session));
    EXPECT_TRUE(UiSession::waitFor([&] { return isOpen(session, "appsPage"); }));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !isShown(session, "appsPage"); }));

    // This limit has to stay longer than the check's own time-out, or the test would fail before
    // the check gives up.
    ASSERT_TRUE(UiSession::waitFor([&] { return prompt->status() == UpdatePrompt::Status::Done; }, 30000));
    EXPECT_FALSE(isShown(session, "updateDialog"));
}

#include "apps_ui_test.moc"
