/*
 * Copies SQL through once, left to right, and quotes each bare word that is exactly a table or
 * column name of the schema. Quoted stretches pass unchanged, so names already quoted are not
 * quoted twice.
 */
#include "data/quotednames.h"

#include "data/schema.h"

#include <QSet>

namespace wardlyn::data {

QString quoteSchemaNames(const QString &sql)
{
    // Built on the first call and kept for the later ones.
    static const QSet<QString> names = [] {
        QSet<QString> all{QLatin1String(kRowCountTable), QLatin1String(kChildCountTable)};
        for (const Table &t : tables()) {
            all << QLatin1String(t.name);
            for (const QString &c : t.columnNames())
                all << c;
        }
        return all;
    }();
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (!quote.isNull() || c == u'\'' || c == u'"') {
            if (quote.isNull())
                quote = c;
            else if (c == quote)
                quote = QChar();
            out += c;
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            // The whole word is taken before the lookup, so a longer identifier that merely
            // contains a schema name stays bare.
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString word = sql.mid(i, j - i);
            out += names.contains(word) ? quoted(word) : word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace wardlyn::data
