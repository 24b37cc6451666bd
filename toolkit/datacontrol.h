#pragma once

#include "data/recordset.h"

#include <QFrame>
#include <QList>
#include <QMetaProperty>
#include <QPointer>

#include <functional>

class QLabel;
class QToolButton;

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {

// The data control of a screen: a record set, the fields bound to its
// columns and the navigator bar (first, previous, next, last, caption).
// Leaving or writing a row whose bound fields changed runs the validate
// event first; a handler that clears the save flag keeps the changes from
// being written.
class DataControl : public QFrame
{
    Q_OBJECT
public:
    // What the validate event is told about the step that runs it.
    enum Action {
        MoveFirst = 1,
        MovePrevious = 2,
        MoveNext = 3,
        MoveLast = 4,
        AddNew = 5,
        Update = 6,
        Delete = 7,
        Find = 8,
        Refresh = 9,
        Close = 10
    };
    enum class WriteResult {
        Written,  // the row is stored
        Declined, // the validate event kept the changes from being written
        Nothing,  // there was no added, edited or changed row
        Failed    // the store refused; the row stays pending, error() says why
    };

    DataControl(data::Database &database, const QString &table, QWidget *parent = nullptr);

    data::RecordSet &recordset() { return *m_set; }
    const data::RecordSet &recordset() const { return *m_set; }

    void setCaption(const QString &caption);
    QString caption() const;

    // Binds a field's text (its USER property: text, currentText,
    // plainText) to a column of the current or pending row. The field takes
    // no more characters than the column holds (columnlimits.h); a longer
    // value another program wrote is shown cut, with the mark, and is
    // written back only when the operator changed the field. A widget without
    // a writable USER property that notifies its changes, or a column the
    // table lacks, throws std::logic_error: a fault of the screen's code.
    void bind(QWidget *field, const QString &column);
    // True when a bound field's text changed since the row was shown.
    bool boundChanged() const;
    bool isChanged(const QWidget *field) const;
    // Whether the field is bound here.
    bool isBound(const QWidget *field) const;
    // The text a write stores for a bound field: what it shows, a date in
    // the short date form as yyyy-MM-dd (see data::storedDateOf).
    QString storedText(const QWidget *field) const;

    // The operations screens use; each keeps the bound fields in step.
    void setSource(const QString &table, const data::Conditions &conditions = {});
    // Numbers the rows added from now on, as the record set does.
    void setNumbering(std::optional<data::Numbering> numbering);
    bool refresh();
    WriteResult write();
    // For a screen whose own Save is the only write: leaving a changed row
    // (a navigator move, a refresh, a find) drops its changes, as a validate
    // handler that clears the save flag does; write() still writes.
    void setWritesOnlyOnSave(bool on) { m_onlyOnSave = on; }
    void addNew();
    // Adds a row that starts with what the bound fields show now: text
    // typed while no row was shown (or pending) becomes the new row's.
    void addNewFromFields();
    bool edit();
    void cancel();
    // True while a row added or edited here waits to be written.
    bool pending() const;
    // Settles a pending row before the screen is put to another use: the
    // operator is asked `question`, and Yes runs `save` (the screen's own
    // checks and write). When he says No, or `save` fails, the row is
    // cancelled: true, and the caller tells him what became of it. Without a
    // pending row nothing is asked. A row is never left pending.
    bool settlePending(const QString &question, const std::function<bool()> &save);
    bool remove();
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool findFirst(const data::Conditions &criterion);
    bool findNext(const data::Conditions &criterion);
    // Refreshes onto the last row of the source, in one step.
    bool refreshOnLast();
    QString error() const { return m_error; }

    // The navigator buttons, for screens and tests.
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

Q_SIGNALS:
    void validate(int action, bool *save);

private Q_SLOTS:
    void markChanged();

private:
    struct Binding
    {
        QPointer<QWidget> field;
        QString column;
        QString shown; // the text last shown from the row, as stored
        bool changed = false;
        QMetaProperty user; // the field's text, looked up once
        bool date = false;  // a date column: shown in the short date form
        QString displayed;  // what the field was given to show: cut when too long
        int limit = 0;      // the characters the column holds (0: no limit)
    };

    // Runs before the current row is left: validates and writes a changed
    // row, drops an untouched pending one. False when a failed write keeps
    // the row (and the operator has been told).
    bool leaveRow(int action);
    // A row is shown (current) or pending (added or edited).
    bool hasRow() const;
    WriteResult store(int action, bool saving);
    void showRow();
    void navigate(int action);
    static QString fieldText(const Binding &b);
    static void setFieldText(const Binding &b, const QString &text);
    // What the field shows of a stored text: a date in the short date form,
    // and cut to what the column holds.
    static QString displayedOf(const Binding &b, const QString &stored);
    // Shows a text of the row in the field.
    static void showText(Binding &b, const QString &text);
    // The text to store from the field: what was read where the operator
    // left the field as it was shown.
    static QString storedOf(const Binding &b);

    data::RecordSet *m_set;
    QList<Binding> m_bindings;
    bool m_showing = false;
    bool m_onlyOnSave = false;
    QString m_error;
    QLabel *m_caption;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
};

// A navigator on a table with its objectName and caption, as the screens
// declare theirs: `dataControl(database(), "TestTransaction", "Data1", "Bill", this)`.
DataControl *dataControl(data::Database &database, const QString &table, const QString &name,
                         const QString &caption, QWidget *parent);

} // namespace wardlyn::shell
