/*
 * Puts a Copy and Export CSV menu on an item view and carries out both commands. An event filter
 * owned by the view opens the menu and turns Ctrl+C into the Copy action, which puts tab-separated
 * text on the clipboard. Export asks for a path first, then pulls rows in chunks from a row source
 * into a CSV writer over a file that takes its final place only on commit. The caller's offer
 * supplies rows, selection and title through functions, called when a command runs and not when
 * the menu is built.
 */
#include "toolkit/tableexport.h"

#include "toolkit/csvwriter.h"
#include "toolkit/messages.h"
#include "toolkit/savepath.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace wardlyn::shell {

namespace {

const char *const kMenuName = "TableMenu";
// Rows read and written at a time, and how long an export runs before its
// progress shows.
constexpr int kChunk = 1000;
constexpr int kShowAfterMs = 400;

// Takes the view's right clicks, menu key and Ctrl+C for its menu.
class MenuKeys : public QObject
{
public:
    // The view is also the parent, so the filter goes when the view does and needs no other owner.
    MenuKeys(QAbstractItemView *view, QMenu *menu, QAction *copy)
        : QObject(view), m_view(view), m_menu(menu), m_copy(copy)
    {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Ctrl+C is the view's own, whatever a window around it offers.
            if (watched == m_view && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
                // Accepting the override makes Qt deliver the keystroke as an ordinary KeyPress,
                // handled below, instead of running a shortcut that matches it.
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (watched == m_view && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
                m_copy->trigger();
                return true;
            }
            break;
        case QEvent::ContextMenu: {
            auto *e = static_cast<QContextMenuEvent *>(event);
            QPoint at = e->globalPos();
            if (e->reason() == QContextMenuEvent::Keyboard) {
                // visualRect() answers in viewport coordinates, so the viewport does the mapping.
                // With no current cell the rectangle is invalid and the menu opens at the
                // viewport's top left corner.
                const QRect cell = m_view->visualRect(m_view->currentIndex());
                at = m_view->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint());
            }
            m_menu->popup(at);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView *m_view;
    QMenu *m_menu;
    QAction *m_copy;
};

// A reason as the end of a sentence.
QString sentence(const QString &reason)
{
    // "Disk full" becomes "Disk full."; a reason that already ends in a full stop gets no second
    // one, and an empty one stays empty.
    const QString r = reason.trimmed();
    return r.isEmpty() || r.endsWith(QLatin1Char('.')) ? r : r + QLatin1Char('.');
}

QString withoutMnemonic(QString text)
{
    // Removes an ampersand unless another follows it: "&Name" gives "Name", and "A && B" keeps the
    // first of the pair and gives "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

} // namespace

QString columnTitle(const QWidget *list)
{
    const QWidget *window = list->window();
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == list && !label->text().isEmpty())
            return withoutMnemonic(label->text());
    }
    if (!list->accessibleName().isEmpty())
        return list->accessibleName();
    return list->objectName();
}

void copyCells(const QList<QStringList> &rows)
{
    // With nothing to copy, the clipboard keeps what it held.
    if (rows.isEmpty())
        return;
    QApplication::clipboard()->setText(tabSeparated(rows));
}

QList<QStringList> selectedCells(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return {};
    QModelIndexList chosen =
        view->selectionModel() ? view->selectionModel()->selectedIndexes() : QModelIndexList();
    if (chosen.isEmpty() && view->currentIndex().isValid())
        chosen << view->currentIndex();
    if (chosen.isEmpty())
        return {};
    // The result is the smallest rectangle around the chosen cells, so that rows have equal
    // length. Cells (2,1) and (4,3) give rows 2 to 4 by columns 1 to 3, nine cells, including
    // those not selected.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QModelIndex &i : std::as_const(chosen)) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QList<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << model->index(r, c).data(Qt::DisplayRole).toString();
        rows << cells;
    }
    return rows;
}

QMenu *offerExport(QAbstractItemView *view, const TableOffer &offer)
{
    // A view gets one menu, recognised by its object name. A second call returns the existing menu
    // and ignores the new offer.
    if (auto *menu = view->findChild<QMenu *>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(view);
    menu->setObjectName(QLatin1String(kMenuName));
    QAction *copy = menu->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("mnuCopy"));
    // Shown beside the item; the view takes the key itself.
    copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the menu itself, so that it does not compete with the key handling in
    // MenuKeys.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QAction *csv = menu->addAction(QStringLiteral("Export CSV..."));
    csv->setObjectName(QStringLiteral("mnuExportCsv"));
    QObject::connect(copy, &QAction::triggered, view,
                     [selection = offer.selection] { copyCells(selection()); });
    QObject::connect(csv, &QAction::triggered, view, [view, offer] {
        // The source lives until exportCsv() returns. A null one means there is nothing to export,
        // and no dialog opens.
        const std::unique_ptr<RowSource> rows = offer.rows();
        if (rows)
            exportCsv(view, *rows, offer.title());
    });
    new MenuKeys(view, menu, copy);
    return menu;
}

QMenu *offerExport(QAbstractItemView *view, const QString &title)
{
    // The model is looked up at each export, so one set on the view later is the one exported.
    return offerExport(view, {[view] { return std::make_unique<ModelRows>(view->model()); },
                              [view] { return selectedCells(view); }, [title] { return title; }});
}

ExportResult writeCsv(QWidget *parent, RowSource &rows, const QString &path)
{
    const QString where = QDir::toNativeSeparators(path);
    // QSaveFile writes to a temporary file; one already at the path stays as it was unless
    // commit() succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        tell(QStringLiteral("The rows could not be exported to %1: %2")
                 .arg(where, sentence(file.errorString())));
        return ExportResult::Failed;
    }
    // A negative size means the count is unknown: the label then leaves the number out and the
    // progress range becomes 0 to 0.
    const qint64 total = rows.size();
    QProgressDialog progress(QStringLiteral("Exporting %1 rows to %2")
                                 .arg(total >= 0 ? QString::number(total) : QString(), where)
                                 .simplified(),
                             QStringLiteral("Cancel"), 0,
                             int(std::clamp<qint64>(total, 0, INT_MAX)), parent);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(QStringLiteral("Export CSV"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Otherwise the dialog would reset itself on reaching its maximum, though more rows may still
    // come.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Shown once the export takes a moment.
    progress.setMinimumDuration(kShowAfterMs);

    CsvWriter writer(file);
    writer.write(rows.header());
    qint64 done = 0;
    bool readFailed = false;
    QList<QStringList> chunk;
    while (writer.ok()) {
        chunk.clear();
        // False means the read failed; true with an empty chunk means the end of the rows.
        if (!rows.read(kChunk, &chunk)) {
            readFailed = true;
            break;
        }
        if (chunk.isEmpty())
            break;
        for (const QStringList &row : std::as_const(chunk))
            writer.write(row);
        // With 2500 rows in chunks of 1000, 1000 and 500, the bar goes to 1000, 2000 and 2500.
        // Rows beyond the announced size leave it at its maximum.
        done += chunk.size();
        // A look at the events after each chunk: Cancel is answered within
        // a chunk's time.
        progress.setValue(int(std::min<qint64>(done, progress.maximum())));
        QCoreApplication::processEvents();
        if (progress.wasCanceled())
            break;
    }
    // Tested before commit(), so a Cancel noticed after the last chunk still leaves the target
    // untouched.
    if (progress.wasCanceled()) {
        file.cancelWriting();
        return ExportResult::Cancelled;
    }
    // The order matters: commit() runs only when all reading and writing succeeded, so a partial
    // export never replaces the target.
    if (readFailed || !writer.ok() || !file.commit()) {
        // Taken before cancelWriting(), which sets an error text of its own on the file.
        const QString why = readFailed ? rows.error() : file.errorString();
        file.cancelWriting();
        tell(QStringLiteral("The rows could not be exported to %1: %2").arg(where, sentence(why)));
        return ExportResult::Failed;
    }
    return ExportResult::Written;
}

ExportResult exportCsv(QWidget *parent, RowSource &rows, const QString &title)
{
    const QString path = askSavePath(
        parent, QStringLiteral("Export CSV"),
        fileNameOf({title, QDate::currentDate().toString(Qt::ISODate)}, QStringLiteral("csv")),
        QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    // No row is read before a path is chosen. Callers get the same result here as for a Cancel
    // during writing.
    if (path.isEmpty())
        return ExportResult::Cancelled;
    return writeCsv(parent, rows, path);
}

} // namespace wardlyn::shell
