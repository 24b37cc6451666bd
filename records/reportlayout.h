#pragma once

#include <Qt>

#include <span>

namespace wardlyn::records {

// The bands of a banded report, in the order they are printed.
enum class Band {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
inline constexpr int kBandCount = 7;

enum class ControlKind { Label, Field };
// Which command a field reads: the parent rows or the child rows.
enum class Command { Parent, Child };

// A label (fixed text) or a field (one column of the current row), placed in
// its band in twips, with its alignment and type.
struct ReportControl
{
    const char *name;
    ControlKind kind;
    const char *text; // the caption of a label, the column of a field
    Command command;
    int left, top, width, height;
    Qt::Alignment alignment;
    bool bold;
    double pointSize;
};

struct ReportBand
{
    Band band;
    int height; // twips
    std::span<const ReportControl> controls;
};

// A report laid out in advance: bands with heights and controls, read from
// a parent command and, in a grouped report, a child command related to it
// by PatientID. A grouped report prints a group header per parent row, a
// detail per child row and a group footer; an ungrouped one a detail per
// parent row.
struct ReportLayout
{
    const char *name;    // DataReport1 ...
    const char *caption; // the window's caption
    int width;           // twips
    const char *parentTable;
    const char *childTable; // nullptr: not grouped
    std::span<const ReportBand> bands;

    bool grouped() const { return childTable != nullptr; }
    // The band of that kind; a band the layout does not hold has height 0.
    const ReportBand *band(Band kind) const;
    int height(Band kind) const;
};

// All type is Arial (or the closest face installed).
inline constexpr const char *kReportFamily = "Arial";
// Margins on all four sides, twips.
inline constexpr int kReportMargin = 1440;

// The three reports of the Report menu.
const ReportLayout &dataReport1(); // "Details": a card per admission
const ReportLayout &dataReport2(); // "Treatment": tests and treatments per patient
const ReportLayout &dataReport3(); // "Transaction": bed moves per patient
std::span<const ReportLayout *const> reportLayouts();

} // namespace wardlyn::records
