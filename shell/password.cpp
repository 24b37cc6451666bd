/*
 * Makes, stores and checks the start-up password as a libsodium hash string. The constructor loads
 * the hash from the settings, or makes one when none is stored, and matches checks against that
 * copy in m_hash, not against the file. store writes only the settings, while change also renews
 * m_hash. Callers ask refusal first, since neither store nor change applies its rules.
 */
#include "shell/password.h"

#include "shell/settings.h"
#include "shell/terminal.h"

#include <QRegularExpression>

#include <algorithm>

#include <sodium.h>

namespace wardlyn::shell {

namespace {

// The password of a new installation, until an administrator sets another.
const char kDefaultPassword[] = "patient";

// sodium_init gives 0 on success, 1 if it was already done and -1 on failure, hence >= 0. The
// static runs it once, and a failure holds until the program ends.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

// Gives a null string when the library or the hashing fails, for instance for lack of memory. Each
// call draws a new salt, so the same password gives a different string each time; compare with
// verify, not with ==.
QString PasswordCheck::hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool made = crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    wipe(utf8);
    return made ? QString::fromLatin1(out) : QString();
}

bool PasswordCheck::verify(const QString &entered, const QString &hash)
{
    if (!sodiumReady() || !wellFormed(hash))
        return false;
    const QByteArray stored = hash.toLatin1();
    QByteArray utf8 = entered.toUtf8();
    const bool right =
        crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    wipe(utf8);
    return right;
}

bool PasswordCheck::wellFormed(const QString &hash)
{
    // crypto_pwhash_str's form: the parameters, a 16-byte salt and a
    // 32-byte hash in unpadded base64. A hash cut short, one of another
    // algorithm or a stray text cannot match any password.
    static const QRegularExpression form(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=[1-9][0-9]*,t=[1-9][0-9]*,p=[1-9][0-9]*"
                       "\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    // Base64 holds six bits a character: the salt's 128 bits need 22 characters and the hash's 256
    // bits need 43.
    if (!sodiumReady() || !form.match(hash).hasMatch())
        return false;
    const QByteArray latin1 = hash.toLatin1();
    // 0 means the same cost limits and 1 other ones; both can be checked, so only -1, an invalid
    // string, is turned down.
    return crypto_pwhash_str_needs_rehash(latin1.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

PasswordCheck::Stored PasswordCheck::stored(const Settings &settings)
{
    if (!settings.hasPasswordHash())
        return Stored::None;
    return wellFormed(settings.passwordHash()) ? Stored::Readable : Stored::Unreadable;
}

QString PasswordCheck::unreadableMessage(const Settings &settings)
{
    return QStringLiteral("The start-up password stored in the settings file %1 cannot be read: "
                          "password/hash holds no password hash this program can check. Nobody "
                          "can start the program until a new password is set at a terminal "
                          "with:\nwardlyn --settings \"%1\" --set-password")
        .arg(settings.fileName());
}

PasswordCheck::PasswordCheck(Settings &settings) : m_hash(settings.passwordHash())
{
    // Only a file without the key gets the default; an unreadable hash stays
    // as it is and matches nothing.
    if (stored(settings) == Stored::None) {
        m_hash = hash(QString::fromLatin1(kDefaultPassword));
        settings.setPasswordHash(m_hash);
    }
}

bool PasswordCheck::matches(const QString &entered) const
{
    return verify(entered, m_hash);
}

bool PasswordCheck::isDefault(const QString &entered)
{
    return entered == QLatin1String(kDefaultPassword);
}

// An empty result means the password is accepted. The test for an empty entry comes first because
// all_of is true for an empty range and would call it blanks. The length counts code points: four
// emoji outside the 16-bit range count as 4, though they take 8 UTF-16 units.
QString PasswordCheck::refusal(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("No password given; nothing was changed.");
    if (std::all_of(password.cbegin(), password.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("A password of blanks only is not allowed; nothing was changed.");
    // Characters as the operator counts them, not UTF-16 units.
    if (password.toUcs4().size() < kMinimumLength)
        return QStringLiteral("A password must have at least %1 characters; nothing was changed.")
            .arg(kMinimumLength);
    if (password == QLatin1String(kDefaultPassword))
        return QStringLiteral("The new password must not be the default one; nothing was "
                              "changed.");
    return {};
}

bool PasswordCheck::store(const QString &password, Settings &settings)
{
    const QString made = hash(password);
    return !made.isEmpty() && settings.setPasswordHash(made);
}

bool PasswordCheck::change(const QString &password, Settings &settings)
{
    if (!store(password, settings))
        return false;
    // Read back from the settings because a second call of hash would give another string. Coming
    // after the early return, it leaves the old password valid when storing fails.
    m_hash = settings.passwordHash();
    return true;
}

} // namespace wardlyn::shell
