// A child process of the data-layer tests, on the database given as the
// first argument:
//   durability_writer PATH NAME     adds one Contact row whose NAME is NAME
//                                   and kills itself the moment the write
//                                   returns;
//   durability_writer PATH --beds N adds N beds, one write each, numbered by
//                                   the bed register's rule, and ends: two of
//                                   these on one file are two desks at once.
#include "data/database.h"
#include "data/recordset.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int addBeds(wardlyn::data::Database &db, int count)
{
    wardlyn::data::RecordSet beds(db, QStringLiteral("Availability"));
    beds.setNumbering(wardlyn::data::Numbering{QStringLiteral("BedNo"), {}, 1});
    beds.refresh();
    for (int i = 0; i < count; ++i) {
        beds.addNew();
        beds.setValue(QStringLiteral("BedCode"), QStringLiteral("AGA"));
        beds.setValue(QStringLiteral("Reserved"), QStringLiteral("FALSE"));
        if (!beds.update()) {
            std::fprintf(stderr, "%s\n", qPrintable(beds.lastError()));
            return 1;
        }
    }
    return 0;
}

} // namespace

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
    if (std::strcmp(argv[2], "--beds") == 0)
        return argc < 4 ? 2 : addBeds(*db, QByteArray(argv[3]).toInt());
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
