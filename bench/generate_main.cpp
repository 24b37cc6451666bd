// Makes the large hospital database the benchmarks run on:
//   wardlyn_generate_db PATH
#include "bench/hospitalgenerator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        err << "Usage: wardlyn_generate_db PATH\n"
               "Creates a hospital database of 2,000 beds, 200,000 admissions, 1,000,000 bed\n"
               "moves, 1,000,000 test rows and 100,000 final bills at PATH. An existing file\n"
               "of that size is kept; any other existing file is left alone.\n";
        return 2;
    }
    QString error;
    const auto outcome =
        wardlyn::bench::ensureHospital(args[1], {}, &error, [&](const QString &line) {
            out << line << '\n';
            out.flush();
        });
    switch (outcome) {
    case wardlyn::bench::Outcome::Generated:
        return 0;
    case wardlyn::bench::Outcome::Reused:
        out << args[1] << " already holds the generated hospital.\n";
        return 0;
    case wardlyn::bench::Outcome::Failed:
        break;
    }
    err << error << '\n';
    return 1;
}
