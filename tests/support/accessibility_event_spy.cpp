#include "accessibility_event_spy.h"

#include <QAccessibleBridge>
#include <QtPlugin>
#include <utility>

namespace {

AccessibilityEventSpy* current = nullptr;

class SpyBridge;
// The bridge Qt made, which it keeps to the end and may or may not delete.
SpyBridge* bridge = nullptr;

class SpyBridge : public QAccessibleBridge {
public:
    SpyBridge() { bridge = this; }
    ~SpyBridge() override {
        if (bridge == this) bridge = nullptr;
    }
    void setRootObject(QAccessibleInterface* /*root*/) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override {
        AccessibilityEventSpy::Record(*event);
    }
};

// At exit, the bridge goes unless Qt has deleted it, so that the leak
// checker of the sanitizer builds finds nothing.
struct BridgeAtExit {
    ~BridgeAtExit() { delete bridge; }
} bridgeAtExit;

}  // namespace

// A static plugin, found by Qt's plugin loader like an installed bridge.
class AccessibilityEventSpyPlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibility_event_spy.json")
public:
    QAccessibleBridge* create(const QString& /*key*/) override { return new SpyBridge; }
};

Q_IMPORT_PLUGIN(AccessibilityEventSpyPlugin)

AccessibilityEventSpy::AccessibilityEventSpy(const QObject* watched) : watched_(watched) {
    current = this;
}

AccessibilityEventSpy::~AccessibilityEventSpy() { current = nullptr; }

std::vector<QAccessible::Event> AccessibilityEventSpy::Take() { return std::exchange(events_, {}); }

void AccessibilityEventSpy::Record(const QAccessibleEvent& event) {
    if (current && event.object() == current->watched_) current->events_.push_back(event.type());
}

#include "accessibility_event_spy.moc"
