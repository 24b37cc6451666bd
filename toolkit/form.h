#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace wardlyn::shell {

class DataControl;

// Which typed characters a field takes (see keyfilters.h): amounts and
// day counts are whole numbers, and the field says so when it refuses a key.
enum class Keys { Any, Digits, Name, Amount, Days };

// A label's text as a screen reader says it, the name of the control it
// labels: without the access key's "&", a closing colon or runs of blanks
// ("&Patient ID:" reads "Patient ID").
QString spokenLabel(const QString &label);

// Gives a control placed by hand the name of its label (or of the text
// that stands for one).
void nameFor(QWidget *control, const QString &label);

// A label for a control placed by hand, beside or above it: the label's
// buddy, named by it.
QLabel *labelFor(const QString &text, QWidget *control, QWidget *parent);

// One row of a form, as a screen's table of controls gives it.
struct Row
{
    QString label;          // the label's text; none when empty
    QString name;           // the control's objectName
    QString column = {};    // the bound column of the form's DataControl; none when empty
    Keys keys = Keys::Any;  // the key filter
    QString labelName = {}; // the label's objectName, where the screen names it
};

// Builds the rows of a form: each row() creates a control, names it, puts it
// with its label on the next line of a two-column grid (label left), binds it
// to its column, sets its key filter and appends it to the tab order.
//
//   shell::Form form(panel, Data1);
//   Combo2 = form.row<shell::ComboField>({"Ward", "Combo2", "Wards"});
//   Text3 = form.row<shell::TextField>({"Code", "Text3", "BedCode", shell::Keys::Name});
//   Text4 = form.row<shell::TextField>({.label = "Number", .name = "Text4",
//                                       .column = "BedNo", .labelName = "Label12"});
//   panelLayout->addLayout(form.layout());
//
// The grid is the caller's to place (or to add more to); labels take the
// width their text needs.
class Form
{
public:
    explicit Form(QWidget *parent, DataControl *data = nullptr);

    template <class W> W *row(const Row &row)
    {
        auto *w = new W(m_parent);
        add(w, row);
        return w;
    }
    // The same for a control made by the caller.
    void add(QWidget *control, const Row &row);
    // A line that heads the rows after it: its text alone, where the
    // controls go, named `name`.
    QLabel *heading(const QString &text, const QString &name);

    // The control's line takes the height left over (an address box), its
    // label level with the control's first line.
    void grow(const QWidget *control);

    QGridLayout *layout() const { return m_grid; }
    // The label of a control added here, nullptr when it has none.
    QLabel *label(const QWidget *control) const { return m_labels.value(control); }
    // The line the next row takes.
    int nextLine() const { return m_line; }

private:
    QWidget *m_parent;
    DataControl *m_data;
    QGridLayout *m_grid;
    QPointer<QWidget> m_last;
    QHash<const QWidget *, QLabel *> m_labels;
    QString m_heading; // the last heading, as spoken
    int m_line = 0;
};

} // namespace wardlyn::shell
