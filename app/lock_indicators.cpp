/*
 * Adds three sunken labels to the status bar's permanent area. When the X11 keyboard state can be
 * read, it polls that state every 250 ms and shows each label's stored text while its lock is on,
 * and blank text while it is off. ReadLockState asks XKB for the named indicators through Qt's X11
 * native interface. Without X11 support built in, or without an X11 display, it fails; the
 * constructor then starts no timer and the labels stay blank.
 */
#include "app/lock_indicators.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#if defined(HUSHWRITE_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace hushwrite {

namespace {

QLabel* MakeIndicator(QStatusBar* bar, const char* objectName, const QString& text)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Room for the text even while it is blank.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
    // The text is kept as a dynamic property so that Refresh can restore it after blanking the
    // label.
    label->setProperty("indicatorText", text);
    bar->addPermanentWidget(label);
    return label;
}

struct LockState {
    bool kana = false, caps = false, num = false;
};

bool ReadLockState(LockState& state)
{
#if defined(HUSHWRITE_HAVE_X11)
    // qGuiApp is null before the application object exists. nativeInterface gives null on a
    // platform other than X11, such as native Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    auto named = [display](const char* name) {
        Bool on = False;
        // With True, a name the server does not know yields None instead of creating an atom, and
        // that lock reads as off.
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    };
    state.caps = named("Caps Lock");
    state.num = named("Num Lock");
    state.kana = named("Kana");
    return true;
#else
    (void)state;
    return false;
#endif
}

}  // namespace

LockIndicators::LockIndicators(QStatusBar* bar) : QObject(bar)
{
    m_kana = MakeIndicator(bar, "indicatorKana", QStringLiteral("ｶﾅ"));
    m_caps = MakeIndicator(bar, "indicatorCaps", QStringLiteral("CAP"));
    m_num = MakeIndicator(bar, "indicatorNum", QStringLiteral("NUM"));
    // The probe's values are thrown away; it only tests whether the state can be read at all.
    LockState probe;
    if (!ReadLockState(probe))
        return;  // no key state to show: the panes stay blank
    auto* timer = new QTimer(this);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, &LockIndicators::Refresh);
    timer->start();
    // The first refresh runs at once, so locks that are already on show before the first 250 ms
    // tick.
    Refresh();
}

void LockIndicators::Refresh()
{
    LockState state;
    if (!ReadLockState(state))
        return;
    auto show = [](QLabel* label, bool on) {
        label->setText(on ? label->property("indicatorText").toString() : QString());
    };
    show(m_kana, state.kana);
    show(m_caps, state.caps);
    show(m_num, state.num);
}

}  // namespace hushwrite
