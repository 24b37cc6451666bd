// Makes the large hospital database the benchmarks run on:
//   wardlyn_generate_db [--scale X] PATH
#include "bench/hospitalgenerator.h"

#include <QCoreApplication>
#include <QTextStream>

// Turns the command line into one call of ensureHospital and its outcome into an exit code: 0 when
// the file was made or could be kept, 1 when that failed, 2 for wrong arguments. Progress goes to
// standard output, flushed line by line, errors and usage to standard error.
int main(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    double scale = 1;
    QString error;
    // Runs before QCoreApplication is built from the same argc and argv, so args holds just the
    // program name and PATH; a --scale left in would break the count of 2 below.
    const bool scaleOk = wardlyn::bench::takeScale(argc, argv, &scale, &error);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!scaleOk || args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        if (!scaleOk)
            err << error << '\n';
        err << "Usage: wardlyn_generate_db [--scale X] PATH\n"
               "Creates a hospital database of 2,000 beds, 200,000 admissions, 1,000,000 bed\n"
               "moves, 1,000,000 test rows and 100,000 final bills at PATH; --scale X makes\n"
               "X times as many patients (10: 10,000,000 bed moves and test rows). An\n"
               "existing file of that size is kept; any other existing file is left alone.\n";
        return 2;
    }
    const auto size = wardlyn::bench::HospitalSize::scaled(scale);
    const auto outcome =
        wardlyn::bench::ensureHospital(args[1], size, &error, [&](const QString &line) {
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
