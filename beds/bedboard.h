#pragma once

#include "toolkit/screen.h"

#include <QTimer>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace wardlyn::beds {

class BedBoardFilter;
class BedBoardModel;
class BedBoardView;

// The bed board: every bed of the register by ward and section, who is in
// it and for how long, and what needs a look, kept up to date while it is
// shown with what this and every other desk writes. Double-click (or Enter)
// on an occupied bed opens the record lookup on the patient; "Admit here..."
// on a vacant bed starts an admission with its code on the admission
// screen. It only reads.
class BedBoard : public shell::Screen
{
    Q_OBJECT
public:
    explicit BedBoard(shell::ScreenHost &host);

    // The board's rows (one per bed, all of them) and those shown.
    BedBoardModel *rows() const { return m_model; }
    QAbstractItemModel *shownRows() const;
    // How often the board looks for writes while it is shown.
    static constexpr int kLookEveryMs = 250;

    // The board as shown, on paper or in a PDF file.
    QString document() const;
    bool savePdf(const QString &path);

protected:
    void load() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    void onTick();
    void onBedActivated(const QModelIndex &index);
    void onMenuRequested(const QModelIndex &index, const QPoint &globalPos);
    void onFilterChanged();
    void onPrintClicked();
    void onPdfClicked();

private:
    void createControls();
    void layOut();
    void connectSignals();
    void showCounts();
    void admitHere(const QModelIndex &index);
    // The selected beds' rows on the clipboard; the beds shown to a CSV file.
    void copySelectedBeds();
    void exportShownBeds();
    void showPatient(const QModelIndex &index);
    QString filterWords() const;

    BedBoardModel *m_model;
    BedBoardFilter *m_filter;
    BedBoardView *m_view;
    QComboBox *m_ward;
    QComboBox *m_section;
    QCheckBox *m_needsLook;
    QTableWidget *m_totals;
    QListWidget *m_looks;
    QLabel *m_status;
    QPushButton *m_print;
    QPushButton *m_pdf;
    QPushButton *m_end;
    QMenu *m_menu;
    QTimer m_timer;
};

} // namespace wardlyn::beds
