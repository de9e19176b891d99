#include <QApplication>

#include "app/program.h"
#include "runtime/forms/input_method.h"
#include "runtime/system/system.h"

int main(int argc, char** argv)
{
    // Positions on the window are true pixels of the screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    rt::settleRuntimeFolder();
    rt::prepareInputMethod();
    QApplication app(argc, argv);
    palvex::runMainProgram();
    return 0;
}
