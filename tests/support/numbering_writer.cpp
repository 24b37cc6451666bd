// Opens the database given as the first argument and adds as many beds as
// the second argument says, one write each, numbered by the bed register's
// rule. Two of these on one file stand for two desks adding beds at once.
#include "data/database.h"
#include "data/recordset.h"

#include <QCoreApplication>

#include <cstdio>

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
    wardlyn::data::RecordSet beds(*db, QStringLiteral("Availability"));
    beds.setNumbering(wardlyn::data::Numbering{QStringLiteral("BedNo"), {}, 1});
    beds.refresh();
    const int count = QByteArray(argv[2]).toInt();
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
