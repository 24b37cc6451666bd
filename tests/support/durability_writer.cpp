// Opens the database given as the first argument, adds one Contact row whose
// NAME is the second argument, and kills itself the moment the write returns.
#include "data/database.h"
#include "data/recordset.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QString error;
    auto db = wardlyn::data::Database::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    wardlyn::data::RecordSet contacts(*db, QStringLiteral("Contact"));
    contacts.refresh();
    contacts.addNew();
    contacts.setValue(QStringLiteral("NAME"), QString::fromLocal8Bit(argv[2]));
    contacts.setValue(QStringLiteral("CATAGORY"), QStringLiteral("HOSPITALS"));
    if (!contacts.update())
        return 1;
    ::kill(::getpid(), SIGKILL);
    return 0;
}
