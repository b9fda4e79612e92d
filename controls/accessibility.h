#pragma once

// What screen readers learn of the controls. Qt's own widgets describe
// themselves; these custom ones get interfaces from a factory: TNumLabel as
// static text whose name and value are the text it shows, TPlotChart as a
// chart carrying the widget's accessible name and description.
namespace controls {

// Installs the factory once; every control calls it when it is built.
void InstallAccessibleControls();

}  // namespace controls
