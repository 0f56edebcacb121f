// A termination signal answers an open dialog as cancelled, whether or not
// the main loop runs yet, and waits while the settings are being saved.
#include "app/termination_signals.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace hushwrite;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // The message at start-up ("cannot open the file") runs before the main
    // loop: the signal must still close it.
    void closesBoxBeforeMainLoop()
    {
        TerminationSignals termination;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Hushwrite"), QStringLiteral("text"));
        bool timedOut = false;
        QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
        QTimer::singleShot(5000, &box, [&] {
            timedOut = true;
            box.reject();
        });
        box.exec();
        QVERIFY(termination.Received());
        QVERIFY(!timedOut);
    }

    // A second signal during the save of the settings ends the process only
    // once the save is done, so no half-done save stays behind.
    void heldSignalWaitsForTheHolder()
    {
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            {
                const HeldTerminationSignals held;
                std::raise(SIGTERM);
                (void)!::write(pipeFds[1], "saved", 5);
            }
            (void)!::write(pipeFds[1], "-after", 6);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        char bytes[32] = {};
        const ssize_t n = ::read(pipeFds[0], bytes, sizeof bytes);
        ::close(pipeFds[0]);
        QCOMPARE(QByteArray(bytes, int(std::max<ssize_t>(n, 0))), QByteArray("saved"));
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
