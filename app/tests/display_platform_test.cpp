// Which display platform the window asks for on Wayland and X11 desktops.
#include "app/display_platform.h"

#include <QTest>

using namespace hushwrite;

class DisplayPlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives four environment inputs and the platform expected back; an empty expected
    // value means no platform is asked for. A row asks for xcb only when nothing is already
    // chosen, Wayland shows by session type or socket, and an X11 display exists.
    void choice_data()
    {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("expected");
        // An empty array stands for an unset variable.
        QTest::newRow("wayland session with XWayland") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("wayland socket, no session type") << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("session type only") << QByteArray() << QByteArray("wayland") << QByteArray() << QByteArray(":1") << QByteArray("xcb");
        // An already chosen platform suppresses any preference, even with both displays available.
        QTest::newRow("user's own choice wins") << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("wayland without X11") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::newRow("no desktop at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }

    void choice()
    {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, expected);
        // Maps a null array to nullptr so the function sees the variable as unset, while a set but
        // empty value would still arrive as a non-null empty string.
        auto orNull = [](const QByteArray& value) { return value.isNull() ? nullptr : value.constData(); };
        const char* chosen = PreferredDisplayPlatform(orNull(qpa), orNull(session), orNull(wayland), orNull(x11));
        // A null result converts to a null QByteArray, matching rows whose expected value is
        // empty.
        QCOMPARE(QByteArray(chosen), expected);
    }
};

// Runs without a QApplication, so no display platform is loaded before the choice is tested.
QTEST_APPLESS_MAIN(DisplayPlatformTest)
#include "display_platform_test.moc"
