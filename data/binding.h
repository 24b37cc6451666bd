#pragma once

#include <QString>
#include <QVariant>

// How the record sets bind values and compare what they read: every column
// is text.
namespace wardlyn::data {

// A condition's value as it is bound: its text, a missing value a null
// text (which binds NULL).
inline QString boundText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

inline QVariant boundValue(const QVariant &v)
{
    // Every column is text; binding text keeps comparisons in the text
    // collation whatever type the caller handed in.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return v.toString();
}

// Text as stored and compared for a change: a missing value reads as empty.
inline QString plainText(const QVariant &v)
{
    // A null string inside a valid variant reads as empty too: bound as it
    // is, it would be NULL, which equals nothing.
    const QString text = v.isValid() && !v.isNull() ? v.toString() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace wardlyn::data
