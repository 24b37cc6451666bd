/*
 * Reads a libpq connection string without connecting, to refuse one that is malformed or carries a
 * password and to name the server in messages. Both functions parse the string through Options,
 * which frees libpq's list when it goes out of scope. The description is built from a fixed list
 * of keywords, and the password option is not among them.
 */
#include "data/pgengine.h"

#include <QStringList>

#include <libpq-fe.h>

namespace wardlyn::data {

namespace {

// A connection string's options as libpq reads them.
struct Options
{
    // Null when libpq cannot parse the string; value() then finds nothing and PQconninfoFree
    // accepts it.
    PQconninfoOption *options = nullptr;
    explicit Options(const QString &conninfo)
        : options(PQconninfoParse(conninfo.toUtf8().constData(), nullptr))
    {
    }
    ~Options() { PQconninfoFree(options); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    QString value(const char *keyword) const
    {
        for (PQconninfoOption *o = options; o && o->keyword; ++o) {
            // An option the string does not set has a null val, as the parser fills in no
            // defaults.
            if (qstrcmp(o->keyword, keyword) == 0 && o->val)
                return QString::fromUtf8(o->val);
        }
        return {};
    }
};

} // namespace

QString PgEngine::refusal(const QString &conninfo)
{
    const Options options(conninfo);
    if (!options.options)
        return QStringLiteral("The server connection string cannot be read (%1).")
            .arg(conninfo.trimmed().isEmpty() ? QStringLiteral("it is empty")
                                              : QStringLiteral("it is not of the form key=value "
                                                               "or a postgresql:// address"));
    if (!options.value("password").isEmpty())
        return QStringLiteral("The server connection string holds a password. Passwords are not "
                              "given on the command line or kept in the settings: put it in "
                              "libpq's password file (~/.pgpass) or service file, or use "
                              "certificates or Kerberos.");
    return {};
}

QString PgEngine::describe(const QString &conninfo)
{
    const Options options(conninfo);
    QStringList parts;
    // The order here is the order shown: "dbname=ward host=db" becomes "host=db dbname=ward".
    for (const char *keyword : {"service", "host", "hostaddr", "port", "dbname", "user"}) {
        const QString value = options.value(keyword);
        if (!value.isEmpty())
            parts << QStringLiteral("%1=%2").arg(QLatin1String(keyword), value);
    }
    return parts.isEmpty() ? QStringLiteral("the default server") : parts.join(QLatin1Char(' '));
}

} // namespace wardlyn::data
