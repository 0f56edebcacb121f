#include "platform/held_signals.h"

#include <cerrno>
#include <cstddef>

namespace hushwrite {

namespace {

constexpr std::size_t kCount = sizeof kHeldSignals / sizeof kHeldSignals[0];

// Set by the noting handler, one flag per signal of kHeldSignals.
volatile std::sig_atomic_t g_noted[kCount] = {};

extern "C" void NoteSignal(int signal)
{
    for (std::size_t k = 0; k < kCount; ++k) {
        if (kHeldSignals[k] == signal)
            g_noted[k] = 1;
    }
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals()
{
    struct sigaction noting {};
    noting.sa_handler = NoteSignal;
    noting.sa_flags = SA_RESTART;  // the writes under way go on
    sigemptyset(&noting.sa_mask);
    for (std::size_t k = 0; k < kCount; ++k) {
        ::sigaction(kHeldSignals[k], nullptr, &m_previous[k]);
        if (m_previous[k].sa_handler != SIG_IGN)
            ::sigaction(kHeldSignals[k], &noting, nullptr);
    }
}

HeldTerminationSignals::~HeldTerminationSignals()
{
    const int savedErrno = errno;
    for (std::size_t k = 0; k < kCount; ++k)
        ::sigaction(kHeldSignals[k], &m_previous[k], nullptr);
    // What came meanwhile now meets the handling from before: the window's
    // own, the default (the end of the process), or an outer holder's note.
    for (std::size_t k = 0; k < kCount; ++k) {
        if (g_noted[k]) {
            g_noted[k] = 0;
            ::raise(kHeldSignals[k]);
        }
    }
    errno = savedErrno;
}

}  // namespace hushwrite
