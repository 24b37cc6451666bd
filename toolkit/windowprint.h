#pragma once

#include <QString>

class QMenu;
class QPrinter;
class QWidget;

namespace wardlyn::shell {

// A window put on paper as one page, as it looks on the screen: at its size
// there, smaller where the page is too small for it, centred across the top
// of the page. A failure is told to the operator with its reason; each
// returns whether the page was made.
bool printWindow(QWidget *window, QPrinter &printer);
bool saveWindowPdf(QWidget *window, const QString &path, const QString &title);

// The right-click menu of such a window, made once and kept as its child:
// "Print..." (mnuPrint) through the print dialog, and "Save as PDF..."
// (mnuSavePdf) through a file dialog that proposes `title`.pdf.
QMenu *printMenu(QWidget *window, const QString &title);

} // namespace wardlyn::shell
