#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help, --version, --set-password, --check, --backup: at the terminal,
    // without a display.
    if (const auto code = wardlyn::runWithoutGui(argc, argv))
        return *code;
    QApplication app(argc, argv);
    if (!wardlyn::start(QApplication::arguments()))
        return wardlyn::startExitCode();
    return QApplication::exec();
}
