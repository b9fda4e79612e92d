// The viewer's entry: one window, no command line, no files.
#include "application.h"
#include "mainfrm.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    return application.exec();
}
