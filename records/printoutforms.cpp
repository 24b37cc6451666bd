// The five printouts, each a table of its fields on the shared frame.
// Rectangles are in twips inside the frame: label, then field.

#include "records/printouts.h"

namespace wardlyn::records {

namespace {

// clang-format off
using F = PrintoutField;
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// Admission printout, values copied from the admission screen.
constexpr PrintoutField kForm1oo[] = {
    {F::Text, "Text6",    "Date",       {240, 840, 1140, 285},  {1440, 840, 1800, 285},  1, kLeft},
    {F::Text, "Text3",    "Patient ID", {240, 1380, 1140, 285}, {1440, 1380, 1800, 285}, 1, kLeft},
    // The admission screen's Text10(0): a name with parentheses is awkward to
    // look up, so the control is called Text10_0.
    {F::Text, "Text10_0", "Gender:",    {3720, 1380, 900, 285}, {4680, 1380, 1800, 285}, 1, kLeft},
    {F::Text, "Text5",    "Name",       {240, 1920, 1140, 285}, {1440, 1920, 2160, 285}, 1, kLeft},
    {F::Text, "Text8",    "Age",        {3720, 1920, 900, 285}, {4680, 1920, 900, 285},  1, kLeft},
    {F::Text, "Text4",    "Address",    {240, 2460, 1140, 285}, {1440, 2460, 2160, 855}, 3, kLeft},
    // The status of entry: label above, text centred.
    {F::Text, "Text1",    "Status Of Entry", {3720, 2460, 2760, 285}, {3720, 2790, 2760, 285}, 1, kCentre},
    {F::Text, "Text7",    "Phone No",   {240, 3540, 1140, 285}, {1440, 3540, 2160, 285}, 1, kLeft},
    {F::Text, "Text2",    "Bed Code",   {240, 4080, 1140, 285}, {1440, 4080, 1800, 285}, 1, kLeft},
    {F::Text, "Text9",    "Bed No",     {3720, 4080, 900, 285}, {4680, 4080, 1200, 285}, 1, kLeft},
};
constexpr PrintoutLayout kForm1ooLayout{"Form1oo", 7380, 6210, "Admission Intimation", kForm1oo, "Text3"};

// Discharge printout, values copied from the discharge screen.
constexpr PrintoutField kForm2oo[] = {
    {F::Text, "Text1",  "On Date",    {240, 780, 1560, 285},  {1920, 780, 1800, 285},  1, kLeft},
    {F::Text, "Text2",  "Patient ID", {240, 1200, 1560, 285}, {1920, 1200, 1800, 285}, 1, kLeft},
    {F::Text, "Text3",  "Name",       {240, 1620, 1560, 285}, {1920, 1620, 3000, 285}, 1, kLeft},
    {F::Text, "Text4",  "Age",        {240, 2040, 1560, 285}, {1920, 2040, 900, 285},  1, kLeft},
    {F::Text, "Text5",  "Address",    {240, 2460, 1560, 285}, {1920, 2460, 3600, 855}, 3, kLeft},
    {F::Text, "Text6",  "Phone No",   {240, 3480, 1560, 285}, {1920, 3480, 2160, 285}, 1, kLeft},
    // The bed left: its code, then its number, under one label.
    {F::Text, "Text10", "From Bed",   {240, 3900, 1560, 285}, {1920, 3900, 1200, 285}, 1, kLeft},
    {F::Text, "Text11", "",           {},                     {3240, 3900, 1200, 285}, 1, kLeft, "From Bed number"},
    // Labels above their fields.
    {F::Text, "Text7",  "Status Of Patient At Discharge Time", {240, 4440, 3900, 285}, {240, 4770, 3900, 855}, 3, kLeft},
    {F::Text, "Text8",  "Status Of Entry", {4440, 4440, 2340, 285}, {4440, 4770, 2340, 285}, 1, kLeft},
};
constexpr PrintoutLayout kForm2ooLayout{"Form2oo", 7500, 7530, "Discharge Intimation", kForm2oo, "Text2"};

// Test bill printout, values copied from the test transaction screen.
constexpr PrintoutField kForm3oo[] = {
    {F::Text, "Text1", "Date",           {240, 840, 1380, 285},  {240, 1140, 1380, 285},  1, kLeft},
    {F::Text, "Text2", "Patient ID",     {1740, 840, 1380, 285}, {1740, 1140, 1380, 285}, 1, kLeft},
    {F::Text, "Text8", "TreatNo",        {3240, 840, 1380, 285}, {3240, 1140, 1380, 285}, 1, kLeft},
    {F::Text, "Text7", "Ref Doctor",     {240, 1680, 1440, 285}, {1740, 1680, 2880, 285}, 1, kLeft},
    {F::Text, "Text9", "Treatment/Test", {240, 2160, 1440, 285}, {1740, 2160, 2880, 285}, 1, kLeft},
    {F::Text, "Text3", "Specification",  {240, 2640, 1440, 285}, {1740, 2640, 2880, 570}, 2, kLeft},
    {F::Text, "Text4", "Charge",         {240, 3420, 1440, 285}, {1740, 3420, 1800, 285}, 1, kLeft},
    {F::Text, "Text5", "Received",       {240, 3900, 1440, 285}, {1740, 3900, 1800, 285}, 1, kLeft},
    {F::Text, "Text6", "Balance",        {240, 4380, 1440, 285}, {1740, 4380, 1800, 285}, 1, kLeft},
};
constexpr PrintoutLayout kForm3ooLayout{"Form3oo", 5175, 6570, "Test Transaction Bill", kForm3oo, "Text2"};

// Treatment bill printout, filled by the treatment bill screen. Entry n of
// each list belongs to line n of the bill; the totals stand under their
// columns.
constexpr PrintoutField kForm4oo[] = {
    {F::Text, "Text1", "Date",      {240, 780, 600, 285},    {900, 780, 1500, 285},    1, kLeft},
    {F::Text, "Text2", "PatientID", {2640, 780, 1020, 285},  {3720, 780, 1500, 285},   1, kLeft},
    {F::List, "List1", "Treatment", {240, 1260, 1680, 285},  {240, 1560, 1680, 2400},  0, kLeft},
    {F::List, "List2", "Charge",    {1920, 1260, 1140, 285}, {1920, 1560, 1140, 2400}, 0, kLeft},
    {F::List, "List3", "Received",  {3060, 1260, 1140, 285}, {3060, 1560, 1140, 2400}, 0, kLeft},
    {F::List, "List4", "Balance",   {4200, 1260, 1140, 285}, {4200, 1560, 1140, 2400}, 0, kLeft},
    {F::Text, "Text3", "",          {},                      {1920, 4020, 1140, 285},  1, kLeft, "Charge total"},
    {F::Text, "Text4", "",          {},                      {3060, 4020, 1140, 285},  1, kLeft, "Received total"},
    {F::Text, "Text5", "",          {},                      {4200, 4020, 1140, 285},  1, kLeft, "Balance total"},
    {F::Text, "Text6", "Paid",      {240, 4440, 1680, 285},  {240, 4740, 1680, 285},   1, kLeft},
};
constexpr PrintoutLayout kForm4ooLayout{"Form4oo", 5760, 6525, "Final Treatment Bill", kForm4oo, "Text2"};

// Discharge bill printout, filled by the discharge bill screen. The three
// lists are the columns of the bill's lines, under one label.
constexpr PrintoutField kForm5oo[] = {
    {F::Text, "Text2",  "Date",        {240, 780, 600, 285},   {900, 780, 1500, 285},    1, kLeft},
    {F::Text, "Text1",  "Bill No",     {2580, 780, 900, 285},  {3540, 780, 1200, 285},   1, kLeft},
    {F::Text, "Text3",  "Patient ID",  {240, 1200, 1140, 285}, {1440, 1200, 1800, 285},  1, kLeft},
    {F::List, "List1",  "Transaction", {240, 1680, 4560, 285}, {240, 1980, 1500, 2400},  0, kLeft},
    {F::List, "List2",  "",            {},                     {1740, 1980, 1500, 2400}, 0, kLeft, "Transaction bed code"},
    {F::List, "List3",  "",            {},                     {3240, 1980, 1500, 2400}, 0, kLeft, "Transaction charge"},
    {F::Text, "Text4",  "Total",       {240, 4560, 600, 285},  {900, 4560, 1500, 285},   1, kLeft},
    {F::Text, "Text11", "Recieved",    {2580, 4560, 900, 285}, {3540, 4560, 1200, 285},  1, kLeft},
};
constexpr PrintoutLayout kForm5ooLayout{"Form5oo", 5280, 6285, "Final Bill", kForm5oo, "Text3"};

// clang-format on

} // namespace

Form1oo::Form1oo() : Printout(kForm1ooLayout) {}
Form2oo::Form2oo() : Printout(kForm2ooLayout) {}
Form3oo::Form3oo() : Printout(kForm3ooLayout) {}
Form4oo::Form4oo() : Printout(kForm4ooLayout) {}
Form5oo::Form5oo() : Printout(kForm5ooLayout) {}

} // namespace wardlyn::records
