#pragma once

#include <QAccessible>
#include <QObject>
#include <vector>

// The accessibility events sent about one object, as a screen reader's
// bridge receives them. Qt hands every event to its QAccessibleBridge
// plugins, on the offscreen platform too, where no update handler would
// see them (they reach one only while a platform's screen reader support
// is active); the spy is such a bridge, built into the test program.
class AccessibilityEventSpy {
public:
    explicit AccessibilityEventSpy(const QObject* watched);
    ~AccessibilityEventSpy();
    AccessibilityEventSpy(const AccessibilityEventSpy&) = delete;
    AccessibilityEventSpy& operator=(const AccessibilityEventSpy&) = delete;

    // The kinds of the events since the last call, in order.
    std::vector<QAccessible::Event> Take();

    // Called by the bridge for every event.
    static void Record(const QAccessibleEvent& event);

private:
    const QObject* watched_;
    std::vector<QAccessible::Event> events_;
};
