// A termination signal answers an open dialog as cancelled, whether or not
// the main loop runs yet.
#include "app/termination_signals.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <csignal>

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
};

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
