// Entry point of the Qt-based test executables. KAVRO_TEST_APP names the application class
// (QCoreApplication or QGuiApplication). Every run gets private data and profile folders, so no test
// can touch a real user's settings, history, playlists or pictures.
#include <QCoreApplication>
#if KAVRO_TEST_GUI
#include <QGuiApplication>
#endif
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("APPDATA", root + "/appdata");
    qputenv("USERPROFILE", root + "/profile");
    qputenv("XDG_DATA_HOME", root + "/xdg-data");
    qputenv("XDG_CONFIG_HOME", root + "/xdg-config");
    qputenv("XDG_CACHE_HOME", root + "/xdg-cache");

    KAVRO_TEST_APP app(argc, argv);
    // libmpv refuses to start under a locale whose decimal separator is not a dot.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
