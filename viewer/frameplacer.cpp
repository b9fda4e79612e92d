/*
 * Places a window's frame at its designed device-pixel position on first show. The show event
 * leads to PlaceNatively, which asks the X server for the client area, frame extents and work
 * area, lets FramePlacement choose the corner and moves the window; where that returns false,
 * PlaceLogically goes through Qt instead. While the frame extents are unknown a native event
 * filter stays installed, and a change of that property queues another placement. waitingForFrame_
 * records whether that filter is installed.
 */
#include "frameplacer.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "frameplacement.h"

namespace {

// --- What X11 says about the window and the screen, in device pixels. ------

template <typename Reply>
using TReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's reply. The 0 (only_if_exists) makes the server create a missing name, so
// XCB_ATOM_NONE comes back when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit CARDINAL values of a property; empty when it is not set.
std::vector<quint32> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property) {
    if (property == XCB_ATOM_NONE) return {};
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1024), nullptr),
        &std::free);
    // A missing property has format 0, so it ends here as an empty result.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes give 4 values. They are copied because the reply is freed
    // on return.
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

struct TNativeWindow {
    xcb_window_t Root;
    QRect Client;  // absolute position and size of the client area
};

// A window's own geometry is relative to its parent, which may be the window manager's frame, so
// the client's origin is translated to root coordinates. Empty when either request fails.
std::optional<TNativeWindow> NativeWindow(xcb_connection_t* connection, xcb_window_t window) {
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (!geometry) return std::nullopt;
    const TReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0),
            nullptr),
        &std::free);
    if (!origin) return std::nullopt;
    return TNativeWindow{geometry->root,
                         QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)};
}

// The members stand in the order in which _NET_FRAME_EXTENTS lists its values.
struct TFrameExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Empty means the extents are not set yet, which differs from four zeros, a known frame without
// borders; PlaceNatively waits only in the first case.
std::optional<TFrameExtents> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t atom) {
    const std::vector<quint32> values = Cardinals(connection, window, atom);
    if (values.size() < 4) return std::nullopt;
    return TFrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                         static_cast<int>(values[2]), static_cast<int>(values[3])};
}

// The window manager's work area on the current desktop, within the screen
// the window is on.
QRect AvailableArea(xcb_connection_t* connection, xcb_window_t root, const QScreen* screen) {
    const TReply<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr),
        &std::free);
    QRect area = rootGeometry ? QRect(0, 0, rootGeometry->width, rootGeometry->height) : QRect();
    if (screen) {
        // Qt keeps a screen's origin in device pixels and scales its size.
        const QRect logical = screen->geometry();
        // At ratio 2 a screen of logical size 1280 x 720 with origin (1920, 0) covers 2560 x 1440
        // device pixels from (1920, 0).
        area &= QRect(logical.topLeft(), logical.size() * screen->devicePixelRatio());
    }
    const std::vector<quint32> desktop =
        Cardinals(connection, root, Atom(connection, "_NET_CURRENT_DESKTOP"));
    const std::vector<quint32> workAreas =
        Cardinals(connection, root, Atom(connection, "_NET_WORKAREA"));
    // Each desktop has four values: x, y, width, height. Desktop 1 starts at index 4 and needs at
    // least 8 values; an unset current desktop counts as 0.
    const std::size_t first = 4 * (desktop.empty() ? 0 : desktop[0]);
    // With no entry for this desktop the area stays the screen's part of the root window.
    if (first + 4 <= workAreas.size())
        area &=
            QRect(static_cast<int>(workAreas[first]), static_cast<int>(workAreas[first + 1]),
                  static_cast<int>(workAreas[first + 2]), static_cast<int>(workAreas[first + 3]));
    return area;
}

// Null without an application object or when Qt runs on another platform than X11; PlaceNatively
// then returns false.
xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

TFramePlacer::TFramePlacer(QWidget* window, QPoint designed)
    : QObject(window), window_(window), designed_(designed) {
    window->installEventFilter(this);
}

TFramePlacer::~TFramePlacer() {
    // The application must not keep calling a filter that is gone.
    if (waitingForFrame_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TFramePlacer::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes after the native window is created and before it
    // is mapped.
    if (watched == window_ && event->type() == QEvent::Show) {
        // Removed before placing, so later shows leave the window where the user put it.
        window_->removeEventFilter(this);
        if (!PlaceNatively()) PlaceLogically();
    }
    // The event is only observed; the window still handles it.
    return false;
}

void TFramePlacer::PlaceLogically() {
    QScreen* screen = window_->screen();
    if (!screen) return;
    const qreal ratio = window_->devicePixelRatioF();
    // At ratio 2 the position (337, 234) becomes (168.5, 117), rounded to (169, 117).
    const QPoint designed(std::lround(designed_.x() / ratio), std::lround(designed_.y() / ratio));
    window_->move(
        FramePlacement(designed, window_->frameGeometry().size(), screen->availableGeometry()));
}

bool TFramePlacer::PlaceNatively() {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    const auto window = static_cast<xcb_window_t>(window_->winId());
    const std::optional<TNativeWindow> native = NativeWindow(connection, window);
    if (!native) return false;

    // Looked up once and kept, since nativeEventFilter compares against it; 0 means not looked up
    // yet.
    if (frameExtentsAtom_ == 0) frameExtentsAtom_ = Atom(connection, "_NET_FRAME_EXTENTS");
    const std::optional<TFrameExtents> extents =
        FrameExtents(connection, window, frameExtentsAtom_);
    // Unknown extents count as zero for now, so the first placement may treat the client area as
    // the whole frame.
    const TFrameExtents frame = extents.value_or(TFrameExtents{});
    const QSize frameSize(native->Client.width() + frame.Left + frame.Right,
                          native->Client.height() + frame.Top + frame.Bottom);
    const QPoint target = FramePlacement(
        designed_, frameSize, AvailableArea(connection, native->Root, window_->screen()));
    // The frame's present corner: a client at (341, 264) with 4 pixels of frame at the left and 30
    // at the top gives (337, 234), and a frame already on target is not moved.
    const QPoint now = native->Client.topLeft() - QPoint(frame.Left, frame.Top);
    if (target != now) {
        // Qt asks for north-west gravity, so the window manager takes the
        // position for the frame's top-left corner.
        const quint32 position[] = {static_cast<quint32>(target.x()),
                                    static_cast<quint32>(target.y())};
        // The values must follow the order of the mask bits, x before y.
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             position);
        // Requests are buffered; the flush sends this one now, ahead of the mapping on first show.
        xcb_flush(connection);
    }
    // Until the window manager has framed the window its frame's size is
    // unknown; place once more when it tells.
    const bool wasWaiting = waitingForFrame_;
    // The filter is installed or removed only when this flag changes, so repeated placements never
    // install it twice. The early returns above leave both as they were.
    waitingForFrame_ = !extents;
    if (waitingForFrame_ && !wasWaiting)
        QCoreApplication::instance()->installNativeEventFilter(this);
    if (!waitingForFrame_ && wasWaiting)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    return true;
}

bool TFramePlacer::nativeEventFilter(const QByteArray& eventType, void* message,
                                     qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is masked off before the type is
    // compared.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // The filter sees the whole application's X events, so other properties and other windows are
    // passed over.
    if (change->atom != frameExtentsAtom_ ||
        change->window != static_cast<xcb_window_t>(window_->winId()))
        return false;
    // Placed after Qt has handled the event, outside the filter.
    QMetaObject::invokeMethod(
        this, [this] { PlaceNatively(); }, Qt::QueuedConnection);
    // Qt must still process the event itself, so it is never consumed.
    return false;
}
