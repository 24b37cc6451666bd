#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!wardlyn::start(QApplication::arguments()))
        return wardlyn::startExitCode();
    return QApplication::exec();
}
