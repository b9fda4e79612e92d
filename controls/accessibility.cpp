/*
 * Supplies interfaces for the two custom controls to Qt's accessibility layer: a factory picks one
 * by class name, and the label's interface asks the widget for its text at each query instead of
 * keeping a copy.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "numlabel.h"
#include "plotchart.h"

namespace controls {

namespace {

class TNumLabelAccessible : public QAccessibleWidget {
public:
    explicit TNumLabelAccessible(TNumLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const TNumLabel*>(widget());
        // A name set on the widget wins; otherwise the reader hears the text.
        if (kind == QAccessible::Name && !label->accessibleName().isEmpty())
            return label->accessibleName();
        // A number too wide for its field is heard as the overflow indicator, just as it is seen.
        if (kind == QAccessible::Name || kind == QAccessible::Value) return label->DisplayedText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TNumLabel"))
        return new TNumLabelAccessible(static_cast<TNumLabel*>(object));
    if (className == QLatin1String("TPlotChart"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    // A null result lets Qt look further, to its own interfaces.
    return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(ControlsFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace controls
