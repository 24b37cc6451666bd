#pragma once

#include "toolkit/rowsource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemView;
class QMenu;
class QWidget;

namespace wardlyn::shell {

// What a grid or list offers its right-click menu: "Copy" (mnuCopy, also
// Ctrl+C) of the cells selected, as spreadsheets paste them, and "Export
// CSV..." (mnuExportCsv) of all its rows, to a file the operator names.
struct TableOffer
{
    // Every row, read as the export goes.
    std::function<std::unique_ptr<RowSource>()> rows;
    // The cells selected, row by row; none: nothing to copy.
    std::function<QList<QStringList>()> selection;
    // The name proposed for the file, before the date.
    std::function<QString()> title;
};

// Makes the menu (kept as the view's child "TableMenu") and takes the view's
// right clicks, its menu key and Ctrl+C for it.
QMenu *offerExport(QAbstractItemView *view, const TableOffer &offer);
// The same for a view over a model that holds its rows: the model's rows and
// headers, the cells selected in the view's selection.
QMenu *offerExport(QAbstractItemView *view, const QString &title);
// The cells of the smallest rectangle that holds the view's selection (the
// current cell when nothing is selected), row by row.
QList<QStringList> selectedCells(const QAbstractItemView *view);

// Puts cells on the clipboard as spreadsheets paste them.
void copyCells(const QList<QStringList> &rows);

enum class ExportResult { Written, Cancelled, Failed };
// Writes every row of `rows` to `path` as CSV with the column names first,
// a chunk at a time, showing a progress dialog with Cancel once it takes a
// moment. The file appears only when complete: a cancelled or failed export
// leaves whatever stood at `path` as it was. A failure is told to the
// operator.
ExportResult writeCsv(QWidget *parent, RowSource &rows, const QString &path);
// Asks for the file ("<title> <date>.csv" proposed), then writes it.
ExportResult exportCsv(QWidget *parent, RowSource &rows, const QString &title);

// The name of a list's one column: its label's text, else its accessible
// name, else its objectName.
QString columnTitle(const QWidget *list);

} // namespace wardlyn::shell
