/*
 * Keeps a QApplication alive throughout launch(), whose result becomes the exit code.
 */
#include <QApplication>

#include "launcher/launch.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return palvex::launcher::launch();
}
