// Draws the program's icon, the hospital emblem of the start-up screen, as
// the PNG files of the icon theme's sizes: iconmaker FOLDER SIZE... writes
// FOLDER/SIZE.png for each size.
#include "shell/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() < 3) {
        err << "usage: iconmaker FOLDER SIZE...\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "iconmaker: cannot make " << folder.path() << '\n';
        return 1;
    }
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        bool number = false;
        const int side = arguments.at(i).toInt(&number);
        if (!number || side <= 0) {
            err << "iconmaker: not a size: " << arguments.at(i) << '\n';
            return 2;
        }
        const QString file = folder.filePath(QStringLiteral("%1.png").arg(side));
        const QImage icon = wardlyn::shell::emblemPicture(QSize(side, side)).toImage();
        if (!icon.save(file, "PNG")) {
            err << "iconmaker: cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
