#include "toolkit/listfield.h"

#include "data/columnlimits.h"
#include "toolkit/focus.h"
#include "toolkit/tableexport.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace wardlyn::shell {

ListField::ListField(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] {
        // The press already made this choice.
        if (std::exchange(m_choseThisPress, false))
            return;
        if (chosenRow() >= 0)
            Q_EMIT clicked();
    });
    // A list of records: its one column copied or exported under the
    // list's own title.
    offerExport(
        this, {[this]() -> std::unique_ptr<RowSource> {
                   return std::make_unique<ModelRows>(model(), QStringList{columnTitle(this)});
               },
               [this]() -> QList<QStringList> {
                   const int row = chosenRow();
                   return row >= 0 ? QList<QStringList>{{item(row)->text()}} : QList<QStringList>{};
               },
               [this] { return columnTitle(this); }});
}

QString ListField::text() const
{
    const int row = chosenRow();
    return row >= 0 ? item(row)->text() : QString();
}

QStringList ListField::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    return texts;
}

void ListField::setItems(const QStringList &items)
{
    clear();
    // An item longer than any column holds (another program wrote it) is
    // shown cut, as a field shows it, so the list lays out no more.
    const int most = data::longestLimit();
    QStringList shown = items;
    for (QString &item : shown)
        item = data::cutForShowing(item, most);
    addItems(shown);
    setCurrentRow(-1);
}

int ListField::chosenRow() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

template <class Step> void ListField::operate(Step step)
{
    // Qt makes the row current before it selects it: the choice is told
    // once the whole step is done.
    const int before = chosenRow();
    step();
    const int after = chosenRow();
    if (after >= 0 && after != before) {
        m_choseThisPress = true;
        Q_EMIT clicked();
    }
}

QItemSelectionModel::SelectionFlags ListField::selectionCommand(const QModelIndex &index,
                                                                const QEvent *event) const
{
    // A row is chosen by picking another one, never taken back (Ctrl and
    // a click, Ctrl+Space, a click below the rows): the choice stays.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}

void ListField::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void ListField::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

void ListField::keyPressEvent(QKeyEvent *e)
{
    // Locked: the focus may pass on, the choice stays.
    if (m_locked && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    m_choseThisPress = false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool arrow = (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) &&
                       !(e->modifiers() & ~Qt::KeypadModifier);
    if (enter && currentRow() >= 0 && chosenRow() != currentRow()) {
        // Enter chooses the row that stands current, as Space does.
        operate([&] { setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect); });
        e->accept();
    } else if (arrow && chosenRow() < 0 && count() > 0) {
        // With nothing chosen, the first arrow chooses the row that stands
        // current (the first, once the list has the focus), not the one
        // after it: the first ID is reached with Down as every other is.
        const int row = std::max(0, currentRow());
        operate([&] { setCurrentRow(row, QItemSelectionModel::ClearAndSelect); });
        e->accept();
    } else {
        operate([&] { QListWidget::keyPressEvent(e); });
    }
    m_choseThisPress = false;
}

void ListField::mousePressEvent(QMouseEvent *e)
{
    if (m_locked) {
        setFocus(Qt::MouseFocusReason);
        e->accept();
        return;
    }
    m_choseThisPress = false;
    operate([&] { QListWidget::mousePressEvent(e); });
}

void ListField::mouseMoveEvent(QMouseEvent *e)
{
    if (m_locked) {
        e->accept();
        return;
    }
    // Dragging over the rows with the button held chooses too.
    operate([&] { QListWidget::mouseMoveEvent(e); });
}

void ListField::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (m_locked) {
        e->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(e);
}

} // namespace wardlyn::shell
