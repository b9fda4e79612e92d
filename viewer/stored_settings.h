#pragma once

#include <QVariant>
#include <span>

class QObject;

// One stored setting of a component: the name of a published property and
// its value as the window description stores it (an enumeration by its
// member name, a number as a number).
struct TStoredSetting {
    const char* Property;
    QVariant Value;
};

// Writes `settings` into `component` through its setters, in order. A
// setting that names no published property of the component, or whose
// value the property cannot take (read-only ones take none), raises
// std::invalid_argument naming the component, the property and the value,
// and the settings after it stay unapplied. A setter's own error passes
// through unchanged.
void ApplyStoredSettings(QObject& component, std::span<const TStoredSetting> settings);
