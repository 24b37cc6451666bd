/*
 * Shows the current row of a record set in bound fields and carries the operator's changes back,
 * with buttons for stepping through the rows. The set's currentChanged signal leads to showRow(),
 * which fills the fields; a field's own notify signal leads to markChanged(), which flags its
 * binding. Moving, finding and adding first pass leaveRow(), which saves through store() and can
 * refuse to leave. Each binding remembers the stored text and the text displayed for it, and
 * store() uses both to tell a real change from a shortened or reformatted value. While fields are
 * being filled, m_showing keeps that from counting as typing.
 */
#include "toolkit/datacontrol.h"
#include "data/columnlimits.h"
#include "data/fault.h"
#include "data/textnumbers.h"

#include "toolkit/controls.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wardlyn::shell {

DataControl::DataControl(data::Database &database, const QString &table, QWidget *parent)
    : QFrame(parent), m_set(new data::RecordSet(database, table, this))
{
    setFrameShape(QFrame::Box);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto button = [this, layout](const QString &text, const QString &name, int action,
                                 const QString &says, const QString &key) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setAccessibleName(says);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(says, key));
        b->setAutoRaise(false);
        // Clicking a button leaves the focus in the field being edited, so the click sets off no
        // lost-focus handling there.
        b->setFocusPolicy(Qt::NoFocus);
        // A narrow bar narrows its buttons down to their text before its
        // caption is squeezed.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 8);
        connect(b, &QToolButton::clicked, this, [this, action] { navigate(action); });
        layout->addWidget(b);
        return b;
    };
    // The keys are those of navigatorkeys.h.
    m_first = button(QStringLiteral("|<"), QStringLiteral("first"), MoveFirst,
                     QStringLiteral("First record"), QStringLiteral("Ctrl+Shift+PgUp"));
    m_previous = button(QStringLiteral("<"), QStringLiteral("previous"), MovePrevious,
                        QStringLiteral("Previous record"), QStringLiteral("Ctrl+PgUp"));
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption, 1);
    m_next = button(QStringLiteral(">"), QStringLiteral("next"), MoveNext,
                    QStringLiteral("Next record"), QStringLiteral("Ctrl+PgDown"));
    m_last = button(QStringLiteral(">|"), QStringLiteral("last"), MoveLast,
                    QStringLiteral("Last record"), QStringLiteral("Ctrl+Shift+PgDown"));
    connect(m_set, &data::RecordSet::currentChanged, this, &DataControl::showRow);
}

void DataControl::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

QString DataControl::caption() const
{
    return m_caption->text();
}

QString DataControl::fieldText(const Binding &b)
{
    return b.user.read(b.field).toString();
}

void DataControl::setFieldText(const Binding &b, const QString &text)
{
    b.user.write(b.field, text);
}

QString DataControl::displayedOf(const Binding &b, const QString &stored)
{
    // The date form is applied before the cut, so the limit counts the characters the operator
    // sees.
    return data::cutForShowing(b.date ? data::shownDate(stored) : stored, b.limit);
}

// Comparing with the displayed text keeps a value from being harmed by its own display: a text of
// 60 characters in a field of 50 shows cut, and returning the field's text would shorten what the
// file holds.
QString DataControl::storedOf(const Binding &b)
{
    const QString text = fieldText(b);
    // Untouched, the field stores what was read, in whatever form that was.
    if (text == b.displayed)
        return b.shown;
    return b.date ? data::storedDateOf(text) : text;
}

QString DataControl::storedText(const QWidget *field) const
{
    for (const Binding &b : m_bindings) {
        if (b.field == field)
            return storedOf(b);
    }
    return textOf(field);
}

void DataControl::showText(Binding &b, const QString &text)
{
    b.shown = text;
    b.displayed = displayedOf(b, text);
    if (!b.field)
        return;
    setFieldText(b, b.displayed);
    // Where the field shows less than the file holds, it says so; a tip
    // of the screen's own is left alone.
    const char *cutTip = "wardlynCutTip";
    const bool cut = b.limit > 0 && text.size() > b.limit;
    if (cut) {
        b.field->setToolTip(QStringLiteral("Shown cut: the file holds %1 characters here, more "
                                           "than this field takes (%2). It is kept as it is "
                                           "unless you change it.")
                                .arg(text.size())
                                .arg(b.limit));
        b.field->setProperty(cutTip, true);
    } else if (b.field->property(cutTip).toBool()) {
        b.field->setToolTip(QString());
        b.field->setProperty(cutTip, false);
    }
}

void DataControl::bind(QWidget *field, const QString &column)
{
    // The field's text is its USER property, as QDataWidgetMapper binds it:
    // it must be readable, writable and say when it changes.
    const QMetaProperty user = field->metaObject()->userProperty();
    if (!user.isValid() || !user.isWritable() || !user.hasNotifySignal())
        codeFault("DataControl",
                  QStringLiteral("a %1 cannot be bound (%2)")
                      .arg(QLatin1String(field->metaObject()->className()), field->objectName()));
    const int position = m_set->table().position(column);
    // The position indexes the column list below, so a name the table lacks has to be stopped
    // here.
    expect(position >= 0, "DataControl",
           QStringLiteral("no column %1 in %2").arg(column, QLatin1String(m_set->table().name)));
    const int limit = data::characterLimit(m_set->table(), column);
    limitLength(field, limit);
    const bool date = m_set->table().columns[size_t(position)].kind == data::ColumnKind::Date;
    m_bindings.append({field, column, {}, false, user, date, {}, limit});
    // notifySignal() gives a QMetaMethod, and connecting one takes a QMetaMethod for the slot too.
    // The slot is looked up by its text, so renaming markChanged() or giving it arguments must be
    // matched here; otherwise the lookup gives -1 and no change would be noticed.
    const int slot = metaObject()->indexOfSlot("markChanged()");
    connect(field, user.notifySignal(), this, metaObject()->method(slot));
    // Filling the field can emit its notify signal; m_showing makes markChanged() ignore it, so a
    // freshly bound field does not count as changed.
    m_showing = true;
    showText(m_bindings.last(), m_set->text(column));
    m_showing = false;
}

void DataControl::markChanged()
{
    if (m_showing)
        return;
    for (Binding &b : m_bindings) {
        if (b.field == sender())
            b.changed = true;
    }
}

bool DataControl::boundChanged() const
{
    for (const Binding &b : m_bindings) {
        if (b.changed && b.field)
            return true;
    }
    return false;
}

bool DataControl::isBound(const QWidget *field) const
{
    return std::any_of(m_bindings.cbegin(), m_bindings.cend(),
                       [field](const Binding &b) { return b.field == field; });
}

// Tells that the field was touched, not that its text differs: typing the old text back leaves the
// flag up.
bool DataControl::isChanged(const QWidget *field) const
{
    for (const Binding &b : m_bindings) {
        if (b.field == field)
            return b.changed;
    }
    return false;
}

// Overwrites whatever was typed and clears every flag, so unsaved changes are gone from the fields
// after it.
void DataControl::showRow()
{
    m_showing = true;
    for (Binding &b : m_bindings) {
        showText(b, m_set->text(b.column));
        b.changed = false;
    }
    m_showing = false;
}

// Runs in a fixed order: nothing to do, no row, validate, open the edit, set the values, update.
// On Failed, m_error takes the reason and nothing here resets the fields, so the operator can
// correct the text and try again.
DataControl::WriteResult DataControl::store(int action, bool saving)
{
    m_error.clear();
    const bool changed = boundChanged();
    if (!changed && m_set->editMode() == data::RecordSet::EditMode::None)
        return WriteResult::Nothing;
    if (!hasRow()) {
        m_error = QStringLiteral("there is no record shown to hold the changes.");
        return WriteResult::Failed;
    }
    if (changed) {
        // The validate signal carries a default in save, which a handler may reverse through the
        // pointer. With m_onlyOnSave set, leaving a row starts from false and write() from true,
        // so changes in a row merely left are discarded unless a handler says otherwise.
        bool save = saving || !m_onlyOnSave;
        Q_EMIT validate(action, &save);
        if (!save) {
            // Nothing is written: an added row is dropped, an edited row
            // keeps its stored values.
            m_set->cancelUpdate();
            showRow();
            return WriteResult::Declined;
        }
        if (m_set->editMode() == data::RecordSet::EditMode::None && !m_set->edit()) {
            m_error = m_set->lastError();
            return WriteResult::Failed;
        }
    }
    // A new row takes every field; an edit only the texts that differ from
    // what was shown, checked against it, so another program's change to
    // any other column is kept and a change to these is not overwritten.
    const bool adding = m_set->editMode() == data::RecordSet::EditMode::Adding;
    for (const Binding &b : m_bindings) {
        if (!b.field)
            continue;
        // A value shown cut or as a date that the operator left as it was
        // is not his change: the file keeps it as it is.
        const QString text = storedOf(b);
        // With "red" shown and "blue" typed, an edit passes both texts; an untouched column passes
        // nothing.
        if (adding)
            m_set->setValue(b.column, text);
        else if (text != b.shown)
            m_set->setValue(b.column, text, b.shown);
    }
    if (!m_set->update()) {
        m_error = m_set->lastError();
        // Told what the file holds now, the operator may save again.
        for (const data::Condition &c : m_set->conflict()) {
            for (Binding &b : m_bindings) {
                if (b.column == c.column) {
                    // The file's text becomes the basis for the next comparison, while the field
                    // still shows what the operator typed. If the file went from 5 to 7 and the
                    // operator typed 6, the next save checks 6 against 7.
                    b.shown = c.value.toString();
                    b.displayed = displayedOf(b, b.shown);
                }
            }
        }
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

bool DataControl::hasRow() const
{
    return m_set->hasCurrent() || m_set->editMode() != data::RecordSet::EditMode::None;
}

DataControl::WriteResult DataControl::write()
{
    return store(Update, true);
}

// True means the row may be left, which includes a save declined by validate; only Failed keeps
// the operator on it.
bool DataControl::leaveRow(int action)
{
    // With no row shown and none pending, typed text has no row to belong
    // to: there is nothing to save and nothing to ask.
    if (!boundChanged() || !hasRow()) {
        // This also drops an added row in which nothing was typed.
        m_set->cancelUpdate();
        return true;
    }
    if (store(action, false) == WriteResult::Failed) {
        tell(QStringLiteral("The record could not be saved: %1").arg(m_error));
        return false;
    }
    return true;
}

void DataControl::navigate(int action)
{
    switch (action) {
    case MoveFirst:
        moveFirst();
        break;
    case MovePrevious:
        // Stepping back past the first row stays on the first row.
        movePrevious();
        if (m_set->isBof())
            m_set->moveFirst();
        break;
    case MoveNext:
        moveNext();
        if (m_set->isEof())
            m_set->moveLast();
        break;
    case MoveLast:
        moveLast();
        break;
    default:
        break;
    }
}

void DataControl::setSource(const QString &table, const data::Conditions &conditions)
{
    m_set->setSource(table, conditions);
}

void DataControl::setNumbering(std::optional<data::Numbering> numbering)
{
    m_set->setNumbering(std::move(numbering));
}

// Unlike the moves, this does not go through leaveRow(), so a caller who wants typed changes saved
// has to call write() first.
bool DataControl::refresh()
{
    const bool ok = m_set->refresh();
    m_error = m_set->lastError();
    return ok;
}

bool DataControl::refreshOnLast()
{
    const bool ok = m_set->refreshOnLast();
    m_error = m_set->lastError();
    return ok;
}

void DataControl::addNew()
{
    if (!leaveRow(AddNew))
        return;
    m_set->addNew();
}

void DataControl::addNewFromFields()
{
    // The texts are taken before addNew(), because leaving the row can refill the fields. A null
    // field adds an empty entry, so typed[i] still belongs to m_bindings[i].
    QStringList typed;
    for (const Binding &b : m_bindings)
        typed << (b.field ? fieldText(b) : QString());
    addNew();
    if (m_set->editMode() != data::RecordSet::EditMode::Adding)
        return;
    for (qsizetype i = 0; i < m_bindings.size(); ++i) {
        // m_showing is off here, so a text that differs from the one shown marks its field
        // changed, and leaveRow() then treats the row as filled in, not as an untouched one to
        // drop.
        if (m_bindings[i].field)
            m_bindings[i].user.write(m_bindings[i].field, typed[i]);
    }
}

bool DataControl::edit()
{
    const bool ok = m_set->edit();
    m_error = m_set->lastError();
    return ok;
}

void DataControl::cancel()
{
    m_set->cancelUpdate();
    showRow();
}

bool DataControl::pending() const
{
    return m_set->editMode() != data::RecordSet::EditMode::None;
}

// Returns true only when a pending change was thrown away. A refusal of the question and a save()
// that returns false both end there; save() is not called unless ask() gives true.
bool DataControl::settlePending(const QString &question, const std::function<bool()> &save)
{
    if (!pending())
        return false;
    if (ask(question) && save())
        return false;
    cancel();
    return true;
}

bool DataControl::remove()
{
    const bool ok = m_set->remove();
    m_error = m_set->lastError();
    return ok;
}

// False means the row was not left; the outcome of the set's own move is not reported.
bool DataControl::moveFirst()
{
    if (!leaveRow(MoveFirst))
        return false;
    m_set->moveFirst();
    return true;
}

bool DataControl::moveLast()
{
    if (!leaveRow(MoveLast))
        return false;
    m_set->moveLast();
    return true;
}

bool DataControl::moveNext()
{
    if (!leaveRow(MoveNext))
        return false;
    m_set->moveNext();
    return true;
}

bool DataControl::movePrevious()
{
    if (!leaveRow(MovePrevious))
        return false;
    m_set->movePrevious();
    return true;
}

// False can mean two things: the current row could not be saved, or the set's search returned
// false.
bool DataControl::findFirst(const data::Conditions &criterion)
{
    if (!leaveRow(Find))
        return false;
    return m_set->findFirst(criterion);
}

bool DataControl::findNext(const data::Conditions &criterion)
{
    if (!leaveRow(Find))
        return false;
    return m_set->findNext(criterion);
}

DataControl *dataControl(data::Database &database, const QString &table, const QString &name,
                         const QString &caption, QWidget *parent)
{
    // The control belongs to its parent, which deletes it; with a null parent that falls to the
    // caller.
    auto *d = new DataControl(database, table, parent);
    d->setObjectName(name);
    d->setCaption(caption);
    return d;
}

} // namespace wardlyn::shell
