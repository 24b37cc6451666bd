#include "toolkit/fieldlimits.h"

#include "data/columnlimits.h"
#include "data/schema.h"
#include "toolkit/fields.h"
#include "toolkit/keyfilters.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace wardlyn::shell {

namespace {

// The limit of a one-line box is kept beside it, not as its maxLength,
// which would cut a text the program sets (a charge it computed) without a
// word: such a text stays whole, and the write refuses it if it is too long.
const char *const kLimitProperty = "wardlynLimit";

} // namespace

int lengthLimit(const QObject *field)
{
    if (const auto *memo = qobject_cast<const MemoField *>(field))
        return memo->maxLength();
    return field ? field->property(kLimitProperty).toInt() : 0;
}

int roomIn(const QObject *field)
{
    if (const auto *memo = qobject_cast<const MemoField *>(field))
        return memo->room();
    const int limit = lengthLimit(field);
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        field = combo->lineEdit();
    const auto *edit = qobject_cast<const QLineEdit *>(field);
    if (!edit)
        return std::numeric_limits<int>::max();
    const int most = limit > 0 ? std::min(limit, edit->maxLength()) : edit->maxLength();
    return most - int(edit->text().size() - edit->selectedText().size());
}

void limitToColumn(QWidget *field, const QString &table, const QString &column)
{
    if (const data::Table *t = data::findTable(table))
        limitLength(field, data::characterLimit(*t, column));
}

void limitLength(QWidget *field, int characters)
{
    if (characters <= 0)
        return;
    if (auto *memo = qobject_cast<MemoField *>(field))
        memo->setMaxLength(characters);
    else if (qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field))
        field->setProperty(kLimitProperty, characters);
    else
        return;
    // Pasted text that the field has no room for is refused whole, with a
    // note, as a filter refuses it: a field without a rule gets one that
    // passes every key.
    if (!KeyFilter::of(field))
        installKeyFilter(field, [](int) { return true; });
}

} // namespace wardlyn::shell
