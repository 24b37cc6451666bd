#include "data/columnlimits.h"

#include "data/schema.h"

#include <algorithm>
#include <array>

namespace wardlyn::data {

namespace {

// Numbers the program gives out (patient IDs, bed, treatment and bill
// numbers) and bed codes take 10 characters; a name 60; an address 300;
// free text of several lines 1000. Amounts take 12 digits (13 where a
// balance may be owed back, with its sign); a day rate 7, so that the rate
// times the days typed (at most 5 digits) fits an amount. Dates are stored
// as yyyy-MM-dd; 32 leaves room for what older files hold. Phone numbers
// take the 15 digits of an international number, an age 3.
constexpr int kNumber = 10;
constexpr int kCode = 10;
constexpr int kName = 60;
constexpr int kAddress = 300;
constexpr int kLines = 1000;
constexpr int kAmount = 12;
constexpr int kBalance = 13;
constexpr int kDate = 32;
constexpr int kPhone = 15;

constexpr std::array<ColumnLimit, 53> kLimits{{
    {"AInt", "AdmissionDate", kDate},
    {"AInt", "PatientID", kNumber},
    {"AInt", "Name", kName},
    {"AInt", "Gender", 10},
    {"AInt", "EntryType", 10},
    {"AInt", "Age", 3},
    {"AInt", "Address", kAddress},
    {"AInt", "PhoneNo", kPhone},
    {"AInt", "BedCode", kCode},
    {"AInt", "BedNo", kNumber},
    {"AInt", "DischargeDate", kDate},
    {"AInt", "DischargeStatus", kLines},

    {"Availability", "Wards", 5},
    {"Availability", "Gender", 10},
    {"Availability", "BedNo", kNumber},
    {"Availability", "BedCode", kCode},
    // A day rate is a whole number of digits: "1,000", "Rs 500" or "-500"
    // would be read as 1, 0 and -500 a day.
    {"Availability", "Charge", 7, true},
    {"Availability", "Reserved", 5},

    {"TransferIntimation", "PatientID", kNumber},
    {"TransferIntimation", "Date", kDate},
    {"TransferIntimation", "RefDoctor", kName},
    {"TransferIntimation", "FromBedCode", kCode},
    {"TransferIntimation", "FromBedNo", kNumber},
    {"TransferIntimation", "ToBedCode", kCode},
    {"TransferIntimation", "ToBedNo", kNumber},
    {"TransferIntimation", "Charge", kAmount},

    {"TestTransaction", "Date", kDate},
    {"TestTransaction", "PatientID", kNumber},
    {"TestTransaction", "Treatment", 40},
    {"TestTransaction", "TreatNo", kNumber},
    {"TestTransaction", "Charge", kAmount},
    {"TestTransaction", "Received", kAmount},
    {"TestTransaction", "Balance", kBalance},
    {"TestTransaction", "RefDoc", kName},
    {"TestTransaction", "Cause", 200},
    {"TestTransaction", "TestReport", kLines},

    {"TestDescription", "Treatment", 40},
    {"TestDescription", "Charge", kAmount},

    {"TreatBill", "date", kDate},
    {"TreatBill", "PatientID", kNumber},
    {"TreatBill", "Charge", kAmount},
    {"TreatBill", "Received", kAmount},
    {"TreatBill", "balance", kBalance},

    {"FinalBill", "BillNo", kNumber},
    {"FinalBill", "Date", kDate},
    {"FinalBill", "PatientID", kNumber},
    {"FinalBill", "TotalCharge", kAmount},
    {"FinalBill", "Balance", kAmount},

    {"Contact", "CATAGORY", 20},
    {"Contact", "ADDRESS", kAddress},
    {"Contact", "PHONE NUMBER", kPhone},
    {"Contact", "Notes", kLines},
    {"Contact", "NAME", kName},
}};

bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

const ColumnLimit *columnLimit(const Table &table, const QString &column)
{
    for (const ColumnLimit &l : kLimits) {
        if (QLatin1String(l.table) == QLatin1String(table.name) &&
            QLatin1String(l.column) == column)
            return &l;
    }
    return nullptr;
}

int characterLimit(const Table &table, const QString &column)
{
    const ColumnLimit *l = columnLimit(table, column);
    return l ? l->characters : 0;
}

int longestLimit()
{
    int longest = 0;
    for (const ColumnLimit &l : kLimits)
        longest = std::max(longest, l.characters);
    return longest;
}

QString limitRefusal(const Table &table, int position, const QString &value)
{
    const QString column = table.columnName(position);
    const ColumnLimit *l = columnLimit(table, column);
    if (!l)
        return {};
    if (value.size() > l->characters)
        return QStringLiteral("%1 holds at most %2 characters, and this one has %3, so nothing "
                              "was saved.")
            .arg(column)
            .arg(l->characters)
            .arg(value.size());
    if (l->digitsOnly && !allDigits(value))
        return QStringLiteral("%1 is a whole number in the digits 0 to 9, and \"%2\" is not, so "
                              "nothing was saved.")
            .arg(column, value);
    return {};
}

QString cutForShowing(const QString &text, int limit)
{
    if (limit <= 0 || text.size() <= limit)
        return text;
    qsizetype kept = limit - 1;
    // A character of two code units is kept whole or not at all.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(kCutMark);
}

} // namespace wardlyn::data
