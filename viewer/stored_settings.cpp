#include "stored_settings.h"

#include <QMetaProperty>
#include <QObject>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Refuse(const QObject& component, const TStoredSetting& setting, const char* why) {
    throw std::invalid_argument("Stored setting " + component.objectName().toStdString() + "." +
                                setting.Property + " = \"" +
                                setting.Value.toString().toStdString() + "\": " + why);
}

}  // namespace

void ApplyStoredSettings(QObject& component, std::span<const TStoredSetting> settings) {
    const QMetaObject& meta = *component.metaObject();
    for (const TStoredSetting& setting : settings) {
        // setProperty() would quietly add a dynamic property for an unknown
        // name, so the name is looked up among the published ones first.
        const int index = meta.indexOfProperty(setting.Property);
        if (index < 0) Refuse(component, setting, "no such property");
        const QMetaProperty property = meta.property(index);
        if (!property.write(&component, setting.Value))
            Refuse(component, setting, "the property cannot take this value");
    }
}
