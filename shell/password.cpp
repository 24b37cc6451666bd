#include "shell/password.h"

#include "shell/settings.h"

#include <sodium.h>

namespace wardlyn::shell {

namespace {

// The password of a new installation, until an administrator sets another.
const char kDefaultPassword[] = "patient";

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString PasswordCheck::hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordCheck::verify(const QString &entered, const QString &hash)
{
    if (!sodiumReady() || hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = entered.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) ==
           0;
}

PasswordCheck::PasswordCheck(Settings &settings) : m_hash(settings.passwordHash())
{
    if (m_hash.isEmpty()) {
        m_hash = hash(QString::fromLatin1(kDefaultPassword));
        settings.setPasswordHash(m_hash);
    }
}

bool PasswordCheck::matches(const QString &entered) const
{
    return verify(entered, m_hash);
}

} // namespace wardlyn::shell
