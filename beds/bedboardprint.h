#pragma once

#include <QString>

class QAbstractItemModel;
class QPrinter;

namespace wardlyn::beds {

class BedBoardModel;

// The bed board on paper: the counts per ward and in total, then every bed
// the board shows, group by group, with its state in words. `rows` are the
// board's rows as shown (filtered); `filter` says which, in words.
QString bedBoardDocument(const BedBoardModel &board, const QAbstractItemModel &rows,
                         const QString &filter);
// Prints the document on a printer set up by the print dialog, or into a PDF
// file; a failure is told to the operator. Returns whether it was made.
bool printBedBoard(const QString &document, QPrinter &printer);
bool saveBedBoardPdf(const QString &document, const QString &path);

} // namespace wardlyn::beds
