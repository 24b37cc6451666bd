#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace wardlyn::bench {

// The size of the generated hospital.
struct HospitalSize
{
    int beds = 2000;
    int admissions = 200000;
    int movesPerPatient = 5; // TransferIntimation rows of each patient
    int testsPerPatient = 5; // TestTransaction rows of each patient, TreatNo "1".."n"
    int finalBills = 100000; // also one settled TreatBill per billed patient

    // The default hospital with its patients (and so their bed moves, tests
    // and bills) times `scale`: 10 gives 2,000,000 admissions and 10,000,000
    // bed moves and test rows, 0.01 gives 10,000 of each. The beds stay.
    static HospitalSize scaled(double scale);
};

// The scale given as --scale X (or --scale=X) among the arguments, taken
// out of them; 1 without one. False, with error, when X is not a positive
// number.
bool takeScale(int &argc, char **argv, double *scale, QString *error);

struct TableCount
{
    QString table;
    qint64 rows;
};

// The number of rows each table of a generated file holds.
QList<TableCount> expectedCounts(const HospitalSize &size);

enum class Outcome { Generated, Reused, Failed };

// Makes sure the file at path is a generated hospital of that size. A missing
// file is created through the program's own Database::open (schema, collation
// and indexes as the program makes them) and filled; an existing file with the
// expected row counts is reused as it is. Any other existing file is left
// untouched and reported as a failure, so a real database is never
// overwritten. progress, when given, receives a line per step.
Outcome ensureHospital(const QString &path, const HospitalSize &size, QString *error,
                       const std::function<void(const QString &)> &progress = {});

} // namespace wardlyn::bench
