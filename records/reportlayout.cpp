/*
 * Holds the fixed designs of three printed reports as constant tables and finds bands in them by
 * kind. Arrays of controls are viewed by arrays of bands, these by the layouts, and the layouts
 * are listed by address in one last table. The views own nothing, so the arrays behind them have
 * to live as long as the program, as constants at namespace scope do. Callers get references to
 * these same objects, and ReportWindow compares their addresses.
 */
#include "records/reportlayout.h"

#include <array>

namespace wardlyn::records {

namespace {

// The control rows below are filled by position, in the member order of ReportControl; these short
// names fill the kind, command, alignment and bold places.
constexpr auto L = ControlKind::Label;
constexpr auto F = ControlKind::Field;
constexpr auto P = Command::Parent;
constexpr auto C = Command::Child;
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr bool kBold = true;
constexpr bool kPlain = false;

// "Details": one card per AInt row.
constexpr std::array<ReportControl, 1> kReport1Header{{
    {"Label1", L, "Patient's Details In Brief", P, 2592, 0, 4605, 285, kCentre, kBold, 14.25},
}};
// The captions at top 288 have their values at 720; further down each caption shares its top with
// the field at left 3600. The lowest controls end at 2016 + 240 = 2256, inside the band's 2430.
constexpr std::array<ReportControl, 16> kReport1Detail{{
    {"Label2", L, "PatientID:", P, 2448, 288, 855, 240, kLeft, kBold, 9},
    {"Label3", L, "AdmissionDate:", P, 3456, 288, 1020, 435, kCentre, kBold, 9},
    {"Label8", L, "DischargeDate:", P, 4608, 288, 1020, 435, kCentre, kBold, 9},
    {"Label9", L, "DischargeStatus:", P, 5760, 288, 1590, 240, kLeft, kBold, 9},
    {"txtPatientID", F, "PatientID", P, 2448, 720, 870, 240, kLeft, kPlain, 9},
    {"txtAdmissionDate", F, "AdmissionDate", P, 3456, 720, 1020, 240, kCentre, kPlain, 9},
    {"txtDischargeDate", F, "DischargeDate", P, 4608, 720, 1005, 240, kCentre, kPlain, 9},
    {"txtDischargeStatus", F, "DischargeStatus", P, 5760, 720, 2445, 240, kLeft, kPlain, 9},
    {"Label4", L, "Name:", P, 2448, 1152, 720, 240, kLeft, kBold, 8.25},
    {"txtName", F, "Name", P, 3600, 1152, 2880, 240, kLeft, kPlain, 9},
    {"Label5", L, "Age:", P, 2448, 1440, 570, 240, kLeft, kBold, 8.25},
    {"txtAge", F, "Age", P, 3600, 1440, 570, 240, kLeft, kPlain, 9},
    {"Label6", L, "Address:", P, 2448, 1728, 885, 240, kLeft, kBold, 8.25},
    {"txtAddress", F, "Address", P, 3600, 1728, 2880, 285, kLeft, kPlain, 9},
    {"Label7", L, "PhoneNo:", P, 2448, 2016, 855, 240, kLeft, kBold, 8.25},
    {"txtPhoneNo", F, "PhoneNo", P, 3600, 2016, 1590, 240, kLeft, kPlain, 9},
}};
// With a body of 12960 twips (the paper's height less two margins) the flow has 12960 - 222 - 15 =
// 12723, so five cards of 2430 fit on a page, on the first one too, after the report header's 288.
constexpr std::array<ReportBand, 5> kReport1Bands{{
    {Band::ReportHeader, 288, kReport1Header},
    {Band::PageHeader, 222, {}},
    {Band::Detail, 2430, kReport1Detail},
    {Band::PageFooter, 15, {}},
    {Band::ReportFooter, 30, {}},
}};

// "Treatment": a group per AInt row, a detail per TestTransaction row.
constexpr std::array<ReportControl, 1> kReport2PageHeader{{
    {"Label1", L, "Patient's Treatment Transaction", P, 1584, 0, 5325, 420, kCentre, kBold, 15.75},
}};
// The captions at top 1008 head the columns of the detail band: their lefts 144, 1296, 3168, 4896
// and 6624 are repeated there, so a column is moved in both tables.
constexpr std::array<ReportControl, 7> kReport2GroupHeader{{
    {"Label2", L, "PatientID:", P, 144, 576, 1005, 240, kLeft, kBold, 9.75},
    {"txtPatientID", F, "PatientID", P, 1008, 576, 1290, 240, kLeft, kBold, 9},
    {"Label3", L, "Date:", P, 144, 1008, 720, 240, kLeft, kBold, 8.25},
    {"Label4", L, "Treatment:", P, 1296, 1008, 1290, 240, kLeft, kBold, 8.25},
    {"Label5", L, "Cause:", P, 3168, 1008, 1005, 240, kLeft, kBold, 8.25},
    {"Label6", L, "TestReport:", P, 4896, 1008, 1020, 240, kLeft, kBold, 8.25},
    {"Label7", L, "RefDoctor:", P, 6624, 1008, 1305, 240, kLeft, kBold, 8.25},
}};
constexpr std::array<ReportControl, 5> kReport2Detail{{
    {"txtDate", F, "Date", C, 144, 144, 1005, 240, kLeft, kPlain, 8.25},
    {"txtTreatment", F, "Treatment", C, 1296, 144, 1305, 240, kLeft, kPlain, 8.25},
    {"txtCause", F, "Cause", C, 3168, 144, 1005, 240, kLeft, kPlain, 8.25},
    {"txtTestReport", F, "TestReport", C, 4896, 144, 1020, 240, kLeft, kPlain, 8.25},
    {"txtRefDoc", F, "RefDoc", C, 6624, 144, 1290, 240, kLeft, kPlain, 8.25},
}};
// A parent with three children takes 1305 + 3 * 435 + 360 = 2970 twips of the flow.
constexpr std::array<ReportBand, 7> kReport2Bands{{
    {Band::ReportHeader, 0, {}},
    {Band::PageHeader, 630, kReport2PageHeader},
    {Band::GroupHeader, 1305, kReport2GroupHeader},
    {Band::Detail, 435, kReport2Detail},
    {Band::GroupFooter, 360, {}},
    {Band::PageFooter, 360, {}},
    {Band::ReportFooter, 360, {}},
}};

// "Transaction": a group per AInt row, a detail per TransferIntimation row.
constexpr std::array<ReportControl, 1> kReport3PageHeader{{
    {"Label7", L, "Patient's Transaction Report", P, 576, 144, 4896, 432, kCentre, kBold, 12},
}};
// The captions at top 1152 share their lefts with the detail fields; their names do not follow the
// column order.
constexpr std::array<ReportControl, 8> kReport3GroupHeader{{
    {"Label1", L, "PatientID:", P, 144, 432, 1290, 240, kLeft, kBold, 9},
    {"txtPatientID", F, "PatientID", P, 144, 720, 1440, 240, kLeft, kBold, 9},
    {"Label4", L, "On Date:", P, 144, 1152, 1005, 240, kLeft, kBold, 8.25},
    {"Label5", L, "FromBedCode:", P, 1440, 1152, 1305, 240, kLeft, kBold, 8.25},
    {"Label2", L, "FromBedNo:", P, 3024, 1152, 1290, 240, kLeft, kBold, 8.25},
    {"Label6", L, "ToBedCode:", P, 4608, 1152, 1005, 240, kLeft, kBold, 8.25},
    {"Label3", L, "ToBedNo:", P, 5904, 1152, 1305, 240, kLeft, kBold, 8.25},
    {"Label8", L, "Charge:", P, 7200, 1152, 1290, 240, kLeft, kBold, 8.25},
}};
constexpr std::array<ReportControl, 6> kReport3Detail{{
    {"txtDate", F, "Date", C, 144, 0, 1005, 240, kLeft, kPlain, 8.25},
    {"txtFromBedCode", F, "FromBedCode", C, 1440, 0, 870, 240, kLeft, kPlain, 8.25},
    {"txtFromBedNo", F, "FromBedNo", C, 3024, 0, 864, 240, kLeft, kPlain, 8.25},
    {"txtToBedCode", F, "ToBedCode", C, 4608, 0, 570, 240, kLeft, kPlain, 8.25},
    {"txtToBedNo", F, "ToBedNo", C, 5904, 0, 720, 240, kLeft, kPlain, 8.25},
    {"txtCharge", F, "Charge", C, 7200, 0, 1440, 240, kLeft, kPlain, 8.25},
}};
constexpr std::array<ReportBand, 7> kReport3Bands{{
    {Band::ReportHeader, 0, {}},
    {Band::PageHeader, 810, kReport3PageHeader},
    {Band::GroupHeader, 1395, kReport3GroupHeader},
    {Band::Detail, 390, kReport3Detail},
    {Band::GroupFooter, 345, {}},
    {Band::PageFooter, 345, {}},
    {Band::ReportFooter, 345, {}},
}};

// The name becomes the window's object name, by which showReport() finds a report already open, so
// no two layouts may share one. The null child table makes this report ungrouped.
constexpr ReportLayout kReport1{"DataReport1", "Details", 9315, "AInt", nullptr, kReport1Bands};
constexpr ReportLayout kReport2{"DataReport2", "Treatment",       8460,
                                "AInt",        "TestTransaction", kReport2Bands};
constexpr ReportLayout kReport3{"DataReport3", "Transaction",        8850,
                                "AInt",        "TransferIntimation", kReport3Bands};

constexpr std::array<const ReportLayout *, 3> kLayouts{&kReport1, &kReport2, &kReport3};

} // namespace

// The first band of a kind wins, so a layout lists each kind once. Null means that it has no such
// band.
const ReportBand *ReportLayout::band(Band kind) const
{
    for (const ReportBand &b : bands) {
        if (b.band == kind)
            return &b;
    }
    return nullptr;
}

// Lets the paginator ask for a band without checking for it first: GroupHeader in dataReport1()
// gives 0 because it is absent, ReportHeader in dataReport2() because its height is 0.
int ReportLayout::height(Band kind) const
{
    const ReportBand *b = band(kind);
    return b ? b->height : 0;
}

const ReportLayout &dataReport1()
{
    return kReport1;
}

const ReportLayout &dataReport2()
{
    return kReport2;
}

const ReportLayout &dataReport3()
{
    return kReport3;
}

std::span<const ReportLayout *const> reportLayouts()
{
    return kLayouts;
}

} // namespace wardlyn::records
