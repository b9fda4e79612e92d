// The viewer's tests run under the program's own application object.
#include "application.h"
#include "qt_app_environment.h"

[[maybe_unused]] static ::testing::Environment* const kViewerApp =
    AddQtAppEnvironment<TApplication>();
