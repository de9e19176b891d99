/*
 * Runs the clean-up under an unscaled QApplication.
 */
#include <QApplication>

#include "purge/purge.h"
#include "runtime/system/system.h"

int main(int argc, char** argv)
{
    // Must precede QApplication, which reads it when constructed.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    rt::settleRuntimeFolder();
    QApplication app(argc, argv);
    return palvex::purge::PURGEX_MAIN();
}
