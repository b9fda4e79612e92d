/*
 * Registers the QApplication environment from a static initialiser, without a call from main.
 */
#include <QApplication>

#include "qt_app_environment.h"

[[maybe_unused]] static ::testing::Environment* const kQtApp = AddQtAppEnvironment<QApplication>();
