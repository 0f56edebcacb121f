#include "platform/held_signals.h"

#include <pthread.h>

namespace hushwrite {

HeldTerminationSignals::HeldTerminationSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kTerminationSignals)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

HeldTerminationSignals::~HeldTerminationSignals()
{
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

}  // namespace hushwrite
