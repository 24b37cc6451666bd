#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Maintenance runs at a terminal, with no display to connect to.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (wardlyn::isMaintenance(arguments)) {
        QCoreApplication app(argc, argv);
        return wardlyn::runMaintenance(QCoreApplication::arguments());
    }
    // --help, --version, --set-password: at the terminal, without a display.
    if (const auto code = wardlyn::runWithoutGui(argc, argv))
        return *code;
    QApplication app(argc, argv);
    if (!wardlyn::start(QApplication::arguments()))
        return wardlyn::startExitCode();
    return QApplication::exec();
}
