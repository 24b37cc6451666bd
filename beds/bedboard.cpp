/*
 * Shows the beds of the register with filters by ward and section, counts by ward and a list of
 * what needs a look. Rows travel from the model through the filter to the view, so the indexes the
 * view hands out are the filter's, and a bed's facts are read from them through the model's roles.
 * While the screen is shown a timer asks the model to refresh, and the counts and the list are
 * worked out again only when it reports a change. Copies and the CSV take their rows from the
 * filter, the counts from the model itself.
 */
#include "beds/bedboard.h"

#include "beds/bedboardmodel.h"
#include "beds/bedboardprint.h"
#include "beds/bedboardview.h"
#include "toolkit/controls.h"
#include "toolkit/handovers.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/rowsource.h"
#include "toolkit/tableexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace wardlyn::beds {

using data::BedState;
using shell::named;

// The steps build on each other: the layout places controls that must already exist, and the
// signals are connected last. Filling the combo boxes moves their current index from -1 to 0,
// which therefore does not yet reach onFilterChanged().
BedBoard::BedBoard(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("BedBoard"));
    createControls();
    layOut();
    connectSignals();
}

void BedBoard::createControls()
{
    m_model = new BedBoardModel(database(), this);
    m_filter = new BedBoardFilter(this);
    m_filter->setSourceModel(m_model);
    m_view = new BedBoardView(this);
    m_view->setModel(m_filter);
    m_view->setAccessibleName(QStringLiteral("Beds"));

    m_ward = named(new QComboBox(this), QStringLiteral("BedBoardWard"));
    // Each item carries in its data the value the filter compares with; the text is for the
    // operator. The first item of both combo boxes holds an empty string, which the filter takes
    // as no restriction, and filterWords() counts on that item standing at index 0.
    m_ward->addItem(QStringLiteral("All wards"), QString());
    // These values must equal the model's WardRole letter for letter, in upper case. A bed of a
    // ward that is not listed here is shown only under "All wards".
    for (const char *ward : {"A", "B", "C", "D"})
        m_ward->addItem(QStringLiteral("Ward %1").arg(QLatin1String(ward)), QLatin1String(ward));
    m_ward->addItem(QStringLiteral("ICU"), QStringLiteral("ICU"));
    m_ward->setAccessibleName(QStringLiteral("Ward"));
    m_section = named(new QComboBox(this), QStringLiteral("BedBoardGender"));
    m_section->addItem(QStringLiteral("All sections"), QString());
    for (const char *section : {"Gents", "Ladies", "Children"})
        m_section->addItem(QLatin1String(section), QLatin1String(section));
    m_section->setAccessibleName(QStringLiteral("Gender"));
    m_needsLook = named(new QCheckBox(QStringLiteral("Needs a look only"), this),
                        QStringLiteral("BedBoardNeedsLook"));

    m_totals = named(new QTableWidget(0, 5, this), QStringLiteral("BedBoardTotals"));
    m_totals->setHorizontalHeaderLabels({QStringLiteral("Beds"), QStringLiteral("Occupied"),
                                         QStringLiteral("Reserved without patient"),
                                         QStringLiteral("Vacant"), QStringLiteral("Occupancy")});
    // The counts are worked out from the rows, so a number typed over one would change nothing in
    // the register and would go at the next fill.
    m_totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_totals->setAccessibleName(QStringLiteral("Counts by ward"));
    m_totals->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_looks = named(new QListWidget(this), QStringLiteral("BedBoardLooks"));
    m_looks->setAccessibleName(QStringLiteral("Needs a look"));
    m_looks->setWordWrap(true);
    m_status = named(new QLabel(this), QStringLiteral("BedBoardStatus"));
    m_status->setWordWrap(true);

    m_print = shell::button(QStringLiteral("Print..."), QStringLiteral("BedBoardPrint"), this);
    m_pdf = shell::button(QStringLiteral("Save as PDF..."), QStringLiteral("BedBoardPdf"), this);
    m_end = shell::button(QStringLiteral("End"), QStringLiteral("BedBoardEnd"), this);
    m_menu = new QMenu(this);
}

void BedBoard::layOut()
{
    auto *filters = new QHBoxLayout;
    auto *wardLabel = new QLabel(QStringLiteral("&Ward"), this);
    // The buddy makes the underlined letter work: Alt+W moves to the ward box, Alt+G to the
    // section box.
    wardLabel->setBuddy(m_ward);
    auto *sectionLabel = new QLabel(QStringLiteral("&Gender"), this);
    sectionLabel->setBuddy(m_section);
    auto *legend = new QLabel(
        QStringLiteral("Green: vacant. Blue with a dot: a patient. Amber with a ring: reserved, no "
                       "patient. Red with a sign: a patient, but marked vacant. A red edge: needs "
                       "a look."),
        this);
    legend->setWordWrap(true);
    filters->addWidget(wardLabel);
    filters->addWidget(m_ward);
    filters->addWidget(sectionLabel);
    filters->addWidget(m_section);
    filters->addWidget(m_needsLook);
    filters->addWidget(legend, 1);

    auto *looks = new QVBoxLayout;
    auto *looksLabel = new QLabel(QStringLiteral("Needs a look"), this);
    looksLabel->setBuddy(m_looks);
    looks->addWidget(looksLabel);
    looks->addWidget(m_looks, 1);
    auto *below = new QHBoxLayout;
    below->addWidget(m_totals, 3);
    below->addLayout(looks, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shell::look::title(QStringLiteral("Bed Board"), this));
    layout->addLayout(filters);
    // The stretch factors 4 and 2 share out the spare height: the beds get about two thirds, the
    // counts and the list below them one third.
    layout->addWidget(m_view, 4);
    layout->addLayout(below, 2);
    layout->addWidget(m_status);
    layout->addLayout(shell::row({m_print, m_pdf, m_end}));
    shell::tabOrder(
        {m_ward, m_section, m_needsLook, m_view, m_totals, m_looks, m_print, m_pdf, m_end});
    shell::look::apply(this);
}

// The timer only gets its interval here. It runs from showEvent() to hideEvent(), so a hidden
// board does not go on reading.
void BedBoard::connectSignals()
{
    m_timer.setInterval(kLookEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &BedBoard::onTick);
    connect(m_view, &QAbstractItemView::activated, this, &BedBoard::onBedActivated);
    connect(m_view, &BedBoardView::menuRequested, this, &BedBoard::onMenuRequested);
    auto *copy = new QAction(m_view);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut answers only while the view itself has the focus, so Ctrl+C in another control
    // of the screen does not copy beds.
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(copy);
    connect(copy, &QAction::triggered, this, &BedBoard::copySelectedBeds);
    connect(m_ward, &QComboBox::currentIndexChanged, this, &BedBoard::onFilterChanged);
    connect(m_section, &QComboBox::currentIndexChanged, this, &BedBoard::onFilterChanged);
    connect(m_needsLook, &QCheckBox::toggled, this, &BedBoard::onFilterChanged);
    connect(m_print, &QPushButton::clicked, this, &BedBoard::onPrintClicked);
    connect(m_pdf, &QPushButton::clicked, this, &BedBoard::onPdfClicked);
    connect(m_end, &QPushButton::clicked, this, [this] { hideScreen(); });
}

// When the first reading fails the model has no rows. The counts are filled all the same, which
// leaves one "Total" line of zeros with "-" as its occupancy, under the error text.
void BedBoard::load()
{
    setCaption(QStringLiteral("Bed Board"));
    setSizeTwips(16500, 13500);
    if (!m_model->load())
        m_status->setText(m_model->error());
    showCounts();
}

void BedBoard::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // What was written while the board was hidden shows at once.
    onTick();
    // Started after the tick above, so the next look comes a full interval later.
    m_timer.start();
}

void BedBoard::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    Screen::hideEvent(event);
}

// Defined here and not in the header, where BedBoardFilter is only declared: the conversion to the
// base class needs the whole type.
QAbstractItemModel *BedBoard::shownRows() const
{
    return m_filter;
}

// The costly part is skipped on a quiet tick: refresh() returns false when there is nothing new or
// the reading failed, and the counts stay as they are. The status line is set on each tick, so an
// error shows as soon as the model holds one and goes when the model no longer does.
void BedBoard::onTick()
{
    if (m_model->refresh())
        showCounts();
    m_status->setText(m_model->error());
}

void BedBoard::showCounts()
{
    const QStringList wards = m_model->wards();
    m_totals->setRowCount(int(wards.size()) + 1);
    QStringList names;
    // One turn more than there are wards: with three wards, r runs from 0 to 3 and row 3 is the
    // total, for which count() gets an empty ward and takes all rows.
    for (int r = 0; r <= int(wards.size()); ++r) {
        const bool total = r == int(wards.size());
        const QString ward = total ? QString() : wards.at(r);
        const BedBoardModel::Count c = m_model->count(ward);
        names << (total                          ? QStringLiteral("Total")
                  : ward == QLatin1String("ICU") ? ward
                  : ward.isEmpty()               ? QStringLiteral("No ward")
                                                 : QStringLiteral("Ward %1").arg(ward));
        const QStringList values{QString::number(c.beds), QString::number(c.occupied),
                                 QString::number(c.reservedEmpty), QString::number(c.vacant),
                                 c.percent()};
        for (int column = 0; column < int(values.size()); ++column) {
            auto *item = new QTableWidgetItem(values.at(column));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item and deletes the one that stood in the cell before, so
            // filling again leaks nothing.
            m_totals->setItem(r, column, item);
        }
    }
    m_totals->setVerticalHeaderLabels(names);
    const QStringList ends = m_model->looseEnds();
    // The list is rebuilt only when its texts differ from those shown. Clearing it at each change
    // of the house would lose the operator's selection and scroll position although the lines are
    // the same.
    if (ends != [this] {
            QStringList shown;
            for (int i = 0; i < m_looks->count(); ++i)
                shown << m_looks->item(i)->text();
            return shown;
        }()) {
        m_looks->clear();
        m_looks->addItems(ends);
    }
}

// All three settings are handed over whichever control changed, so the filter cannot drift from
// what the controls show. The counts need no refill, since they are taken from the model before
// filtering.
void BedBoard::onFilterChanged()
{
    m_filter->setWard(m_ward->currentData().toString());
    m_filter->setSection(m_section->currentData().toString());
    m_filter->setNeedsLookOnly(m_needsLook->isChecked());
}

// A bed marked vacant with a patient in it opens the record too, because there is somebody to look
// up. On a vacant bed, or one reserved without a patient, activation does nothing.
void BedBoard::onBedActivated(const QModelIndex &index)
{
    const auto state = BedState(index.data(BedBoardModel::StateRole).toInt());
    if (state == BedState::Occupied || state == BedState::MarkedVacant)
        showPatient(index);
}

// The menu is one object filled anew for each request; clear() deletes the earlier actions and
// their connections with them. Entries about a bed depend on its state, while the last four work
// on the selection or the whole board and are offered beside the beds too.
void BedBoard::onMenuRequested(const QModelIndex &index, const QPoint &globalPos)
{
    m_menu->clear();
    const auto state = BedState(index.data(BedBoardModel::StateRole).toInt());
    // Validity counts as much as the state: an invalid index has no data, its state reads as 0,
    // and that number is a BedState like any other.
    if (index.isValid() && state == BedState::Vacant) {
        QAction *admit = m_menu->addAction(QStringLiteral("Admit here..."));
        admit->setObjectName(QStringLiteral("mnuAdmitHere"));
        // popup() returns at once, so ticks go on while the menu is open. A persistent index
        // follows its row and turns invalid when the model is reset; a plain index would be left
        // pointing at an old row.
        connect(admit, &QAction::triggered, this, [this, index = QPersistentModelIndex(index)] {
            if (index.isValid())
                admitHere(index);
        });
    }
    if (index.isValid() && (state == BedState::Occupied || state == BedState::MarkedVacant)) {
        QAction *record = m_menu->addAction(QStringLiteral("Patient's record"));
        record->setObjectName(QStringLiteral("mnuPatientRecord"));
        connect(record, &QAction::triggered, this, [this, index = QPersistentModelIndex(index)] {
            if (index.isValid())
                showPatient(index);
        });
    }
    if (!m_menu->isEmpty())
        m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Copy"), this, &BedBoard::copySelectedBeds)
        ->setObjectName(QStringLiteral("mnuCopy"));
    m_menu->addAction(QStringLiteral("Export CSV..."), this, &BedBoard::exportShownBeds)
        ->setObjectName(QStringLiteral("mnuExportCsv"));
    m_menu->addAction(QStringLiteral("Print..."), this, &BedBoard::onPrintClicked)
        ->setObjectName(QStringLiteral("mnuPrint"));
    m_menu->addAction(QStringLiteral("Save as PDF..."), this, &BedBoard::onPdfClicked)
        ->setObjectName(QStringLiteral("mnuSavePdf"));
    m_menu->popup(globalPos);
}

void BedBoard::copySelectedBeds()
{
    // A bed's row whole, as the export writes it, for each bed selected.
    QList<QStringList> cells;
    QModelIndexList chosen = m_view->selectionModel()->selectedIndexes();
    // With nothing selected the bed under the cursor stands in. Without that either, cells stays
    // empty and the clipboard keeps what it holds.
    if (chosen.isEmpty() && m_view->currentIndex().isValid())
        chosen << m_view->currentIndex();
    // The selection comes in no promised order, so it is sorted to give the rows as they stand on
    // the board.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : chosen) {
        QStringList row;
        for (int column = 0; column < m_filter->columnCount(); ++column)
            row << m_filter->index(index.row(), column).data().toString();
        cells << row;
    }
    if (!cells.isEmpty())
        shell::copyCells(cells);
}

void BedBoard::exportShownBeds()
{
    // The beds as the filters show them.
    shell::ModelRows rows(m_filter);
    shell::exportCsv(this, rows, QStringLiteral("Bed Board"));
}

void BedBoard::admitHere(const QModelIndex &index)
{
    // The board was read a moment ago: a bed taken since is not offered.
    onTick();
    const QString code = index.data(BedBoardModel::BedCodeRole).toString();
    // The screen is found by its name and then asked for the interface through which it takes a
    // bed. The cast gives null when there is no such screen or it lacks the interface, and nothing
    // is handed over.
    auto *screen =
        dynamic_cast<shell::AdmitsIntoBed *>(host().show(QStringLiteral("AdmissionInt")));
    if (screen)
        screen->beginAdmissionInCode(code);
}

void BedBoard::showPatient(const QModelIndex &index)
{
    // Id and name are copied before the other screen opens, so what is handed over no longer
    // depends on the index or its row.
    const QString id = index.data(BedBoardModel::PatientIdRole).toString();
    const QString name = index.data(BedBoardModel::PatientNameRole).toString();
    auto *screen = dynamic_cast<shell::ShowsPatient *>(host().show(QStringLiteral("Oldrecord")));
    if (screen)
        screen->showPatient(id, name);
}

// Names the filters in force for the printed board, in the order of the controls: ward B with the
// box ticked gives "Ward B, beds that need a look". Without a filter the result is empty.
QString BedBoard::filterWords() const
{
    QStringList words;
    if (m_ward->currentIndex() > 0)
        words << m_ward->currentText();
    if (m_section->currentIndex() > 0)
        words << m_section->currentText();
    if (m_needsLook->isChecked())
        words << QStringLiteral("beds that need a look");
    return words.join(QStringLiteral(", "));
}

// Built at each call from the current rows, so printing and PDF share one content and nothing kept
// can go stale.
QString BedBoard::document() const
{
    return bedBoardDocument(*m_model, *m_filter, filterWords());
}

// Asks the operator nothing, so a caller that already has a path can write the board without the
// file dialog.
bool BedBoard::savePdf(const QString &path)
{
    return saveBedBoardPdf(document(), path);
}

void BedBoard::onPrintClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The document is made only after the dialog is accepted. The timer goes on ticking while the
    // dialog is open, so the paper carries the board as it is then.
    if (dialog.exec() == QDialog::Accepted)
        printBedBoard(document(), printer);
}

void BedBoard::onPdfClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                                      QStringLiteral("Bed Board.pdf"),
                                                      QStringLiteral("PDF files (*.pdf)"));
    // An empty path means that the dialog was cancelled.
    if (!path.isEmpty())
        savePdf(path);
}

} // namespace wardlyn::beds
