#pragma once

#include <QString>

#include <functional>

class QMenu;
class QPrinter;
class QWidget;

namespace wardlyn::shell {

// A window put on paper as one page, as it looks on the screen: at its size
// there, smaller where the page is too small for it, centred across the top
// of the page. The window paints itself for the page as it does for the
// screen, recorded as drawing commands, so the page holds text and lines at
// the printer's resolution, not a picture of the screen. A failure is told
// to the operator with its reason; each returns whether the page was made.
bool printWindow(QWidget *window, QPrinter &printer);
bool saveWindowPdf(QWidget *window, const QString &path, const QString &title);

// Why a print on `printer` could not be made, in the operator's words.
QString printFailure(const QPrinter &printer);

// The right-click menu of such a window, made once and kept as its child:
// "Print..." (mnuPrint) through the print dialog, and "Save as PDF..."
// (mnuSavePdf) through a file dialog that proposes "<title> <patient ID>
// <date>.pdf" (the ID as `patientId` gives it when the window has one) in
// the folder last saved to.
QMenu *printMenu(QWidget *window, const QString &title,
                 const std::function<QString()> &patientId = nullptr);

} // namespace wardlyn::shell
