/*
 * Observes key presses and releases from all X clients through the RECORD extension, whose client
 * library is loaded on the first install. install opens two connections: the control one queries
 * the server, maps F9 and the Alt keys to keycodes, and creates the context; the data one carries
 * the enabled context. A QSocketNotifier on the data socket calls processReplies, which makes Xlib
 * run RecordCallback::intercept for each recorded event. onKeyEvent tracks the held keys and sets
 * m_pending on a qualifying F9 release, and processReplies turns that flag into a queued
 * f9Released. remove tears everything down again.
 */
#include "clipboard/globalkeyobserver.h"

#include "engine/lazylibrary.h"

#include <QByteArray>
#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

// Xlib's macros collide with the program's own names.
namespace {
// The values are copied into constants before the macros are undefined below, so later code can
// still compare event types with them.
constexpr int kKeyPress = KeyPress;
constexpr int kKeyRelease = KeyRelease;
} // namespace
#undef Status
#undef None
#undef Bool
#undef KeyPress
#undef KeyRelease

namespace Dravik::Gui {

namespace {

// The RECORD extension's client library is opened when the key is first
// observed, not at program start.
struct XtstLibrary
{
    decltype(&::XRecordAllocRange) XRecordAllocRange = nullptr;
    decltype(&::XRecordCreateContext) XRecordCreateContext = nullptr;
    decltype(&::XRecordDisableContext) XRecordDisableContext = nullptr;
    decltype(&::XRecordEnableContextAsync) XRecordEnableContextAsync = nullptr;
    decltype(&::XRecordFreeContext) XRecordFreeContext = nullptr;
    decltype(&::XRecordFreeData) XRecordFreeData = nullptr;
    decltype(&::XRecordProcessReplies) XRecordProcessReplies = nullptr;
    decltype(&::XRecordQueryVersion) XRecordQueryVersion = nullptr;
};

const XtstLibrary *xtstLibrary(QString *why)
{
    // These are function statics, so the library is opened only on the first call; a failed open
    // is not retried, and its message is kept for every later caller.
    static XtstLibrary library;
    static QString failure;
    static const bool opened = Zelmar::openLazyLibrary(DRAVIK_XTST_LIBRARY,
        {
            DRAVIK_LAZY_SYMBOL(library, XRecordAllocRange),
            DRAVIK_LAZY_SYMBOL(library, XRecordCreateContext),
            DRAVIK_LAZY_SYMBOL(library, XRecordDisableContext),
            DRAVIK_LAZY_SYMBOL(library, XRecordEnableContextAsync),
            DRAVIK_LAZY_SYMBOL(library, XRecordFreeContext),
            DRAVIK_LAZY_SYMBOL(library, XRecordFreeData),
            DRAVIK_LAZY_SYMBOL(library, XRecordProcessReplies),
            DRAVIK_LAZY_SYMBOL(library, XRecordQueryVersion),
        },
        &failure);
    if (!opened && why)
        *why = failure;
    return opened ? &library : nullptr;
}

// Every call but the first comes after install() found the library.
const XtstLibrary &xtst()
{
    return *xtstLibrary(nullptr);
}

} // namespace

// The RECORD extension's callback; it reaches the observer's key handling.
struct RecordCallback
{
    static void intercept(XPointer closure, XRecordInterceptData *data)
    {
        auto *self = reinterpret_cast<GlobalKeyObserver *>(closure);
        // data_len counts 4-byte units, so this check ensures a whole protocol event is present
        // before it is read. Other categories carry no key event. Masking off the type's top bit
        // lets events sent by other clients compare like typed ones, and detail holds the keycode.
        if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            const auto *event = reinterpret_cast<const xEvent *>(data->data);
            self->onKeyEvent(event->u.u.type & 0x7f, event->u.u.detail);
        }
        // Every intercepted record is freed here, whatever its category.
        xtst().XRecordFreeData(data);
    }
};

namespace {

Display *display(void *handle)
{
    return static_cast<Display *>(handle);
}

// Returning 0 makes Xlib drop the error instead of taking its default action.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

GlobalKeyObserver::GlobalKeyObserver(QObject *parent)
    : QObject(parent)
{
}

GlobalKeyObserver::~GlobalKeyObserver()
{
    remove();
}

Status GlobalKeyObserver::install()
{
    // A repeated install succeeds without opening more connections.
    if (installed())
        return Done {};
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return makeError(Error::Unsupported, QStringLiteral("no X11 display (DISPLAY is not set)"));
    QString why;
    if (!xtstLibrary(&why))
        return makeError(
            Error::Unsupported, QStringLiteral("the X11 RECORD extension library is missing: %1").arg(why));
    Display *control = XOpenDisplay(name.constData());
    if (!control)
        return makeError(Error::Unsupported,
            QStringLiteral("cannot connect to the X11 display %1").arg(QString::fromLocal8Bit(name)));
    int major = 0;
    int minor = 0;
    // At this point only the control connection is open, so only it is closed.
    if (!xtst().XRecordQueryVersion(control, &major, &minor)) {
        XCloseDisplay(control);
        return makeError(Error::Unsupported, QStringLiteral("the X11 display has no RECORD extension"));
    }
    // The enabled context streams its data on this second connection, which keeps the control
    // connection free for disabling and freeing the context in remove.
    Display *data = XOpenDisplay(name.constData());
    if (!data) {
        XCloseDisplay(control);
        return makeError(Error::Unsupported, QStringLiteral("cannot open a second X11 connection"));
    }

    // XKeysymToKeycode returns 0 when no key carries F9, and then no release ever matches m_f9.
    m_f9 = XKeysymToKeycode(control, XK_F9);
    m_altKeys.clear();
    if (XModifierKeymap *map = XGetModifierMapping(control)) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            // The modifier map has max_keypermod slots per modifier row; for example, with 2 per
            // row the Mod1 keys sit at indices Mod1MapIndex*2 and Mod1MapIndex*2+1. Zero entries
            // are unused slots.
            const KeyCode code = map->modifiermap[Mod1MapIndex * map->max_keypermod + i];
            if (code != 0)
                m_altKeys.insert(code);
        }
        XFreeModifiermap(map);
    }
    // The Alt and Meta keysyms are added as well, so these keys count even when they are not bound
    // to Mod1.
    for (KeySym sym : { XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R }) {
        if (const KeyCode code = XKeysymToKeycode(control, sym))
            m_altKeys.insert(code);
    }

    // A single range covering device events from KeyPress to KeyRelease, recorded for all clients.
    XRecordRange *range = xtst().XRecordAllocRange();
    range->device_events.first = kKeyPress;
    range->device_events.last = kKeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = xtst().XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!context) {
        XCloseDisplay(data);
        XCloseDisplay(control);
        return makeError(Error::Unsupported, QStringLiteral("the X11 server refused a RECORD context"));
    }
    // The server must have created the context before the data connection enables it.
    XSync(control, False);
    if (!xtst().XRecordEnableContextAsync(
            data, context, &RecordCallback::intercept, reinterpret_cast<XPointer>(this))) {
        xtst().XRecordFreeContext(control, context);
        XCloseDisplay(data);
        XCloseDisplay(control);
        return makeError(
            Error::Unsupported, QStringLiteral("the X11 server did not start the RECORD context"));
    }
    // State is stored only after every step succeeded; installed() tests m_data, so a failed
    // install leaves the observer uninstalled.
    m_control = control;
    m_data = data;
    m_context = context;
    // Presses made before install were never seen, so the held keys and the Alt flag start empty.
    m_held.clear();
    m_altWithF9 = false;
    m_notifier = new QSocketNotifier(ConnectionNumber(data), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &GlobalKeyObserver::processReplies);
    // Reads anything already waiting on the data connection instead of waiting for the first
    // notifier activation.
    processReplies();
    return Done {};
}

void GlobalKeyObserver::remove()
{
    if (!installed())
        return;
    // The notifier goes first, so processReplies cannot be called on a connection that is being
    // closed.
    delete m_notifier;
    m_notifier = nullptr;
    // A server that went away must not end the program through Xlib's default handler.
    XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    // Disabling and freeing the context go over the control connection, and XSync waits until the
    // server has handled both before the connections close.
    xtst().XRecordDisableContext(display(m_control), m_context);
    xtst().XRecordFreeContext(display(m_control), m_context);
    XSync(display(m_control), False);
    XCloseDisplay(display(m_data));
    XCloseDisplay(display(m_control));
    XSetErrorHandler(previous);
    m_control = nullptr;
    m_data = nullptr;
    m_context = 0;
    // A release that was recorded but not yet signalled is dropped.
    m_pending = false;
}

void GlobalKeyObserver::processReplies()
{
    // Guards against a notifier activation that arrives after remove.
    if (!m_data)
        return;
    xtst().XRecordProcessReplies(display(m_data));
    // The callback only sets m_pending, and the signal is queued from here; several F9 releases
    // handled in one batch produce a single signal.
    if (m_pending) {
        m_pending = false;
        QMetaObject::invokeMethod(this, &GlobalKeyObserver::f9Released, Qt::QueuedConnection);
    }
}

void GlobalKeyObserver::onKeyEvent(int type, int keycode)
{
    const auto altHeld = [this] {
        for (int held : std::as_const(m_held)) {
            if (m_altKeys.contains(held))
                return true;
        }
        return false;
    };
    // A key pressed again while it is held is stored only once in the set.
    if (type == kKeyPress) {
        m_held.insert(keycode);
        // Alt pressed at any time while F9 is down makes it Alt+F9, whichever
        // key is let go first (xdotool, for one, releases Alt before F9).
        if (m_held.contains(m_f9) && altHeld())
            m_altWithF9 = true;
        return;
    }
    if (type != kKeyRelease)
        return;
    // Releases of other keys only update the held set.
    if (keycode != m_f9) {
        m_held.remove(keycode);
        return;
    }
    // Example: Alt down, F9 down (flag set), Alt up, F9 up gives withAlt true and no signal. Shift
    // held with F9 gives altHeld false and a clear flag, so m_pending is set.
    const bool withAlt = m_altWithF9 || altHeld();
    m_held.remove(keycode);
    // The flag is cleared before the early return, so the next F9 starts fresh.
    m_altWithF9 = false;
    if (withAlt || (suspended && suspended()))
        return;
    m_pending = true;
}

} // namespace Dravik::Gui
