// Keeping the termination signals from cutting a file's replacement short.
#pragma once

#include <csignal>

namespace hushwrite {

// The signals that ask the program to stop: the window saves its settings on
// them, and no file is left half replaced by them.
inline constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Those and Ctrl-\ (SIGQUIT), which also ends a process.
inline constexpr int kHeldSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Holds back the kHeldSignals for its lifetime, for the whole process
// (the window has threads of Qt's, any of which the system may hand a signal
// to): a signal that comes meanwhile is only noted, and takes its course when
// the holder goes. Between writing a temporary file and renaming it over the
// old one, a signal would leave the temporary file behind, with whatever it
// holds (the settings with the password, a deciphered text). A signal the
// process ignores stays ignored. For the main thread; holders nest.
class HeldTerminationSignals {
public:
    HeldTerminationSignals();
    ~HeldTerminationSignals();
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;

private:
    struct sigaction m_previous[sizeof kHeldSignals / sizeof kHeldSignals[0]];
};

}  // namespace hushwrite
