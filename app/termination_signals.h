#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace hushwrite {

// Ends the application the way the session's end does when the process is
// asked to stop (SIGTERM, SIGHUP, or Ctrl+C in the terminal it was started
// from): the event loop returns, so the exit step still saves the settings.
// A second such signal ends the process at once. A signal ignored when the
// program started (nohup) stays ignored. One instance, in main().
class TerminationSignals : public QObject {
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether such a signal has come; it ends the event loop, or keeps it
    // from starting.
    bool Received() const { return m_received; }

private:
    void OnSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};

}  // namespace hushwrite
