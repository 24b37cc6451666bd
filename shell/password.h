#pragma once

#include <QString>

namespace wardlyn::shell {

class Settings;

// The start-up password. Only a salted, slow hash (Argon2id) is ever kept;
// an installation without one starts with the default password, whose hash
// is written to the settings at the first start.
class PasswordCheck
{
public:
    // What the settings hold as the password.
    enum class Stored {
        None,      // no password/hash key: the default password holds
        Readable,  // a hash this program can check a password against
        Unreadable // a value that is empty, malformed, cut short or of another kind
    };
    static Stored stored(const Settings &settings);
    // Whether the text has the form of a hash made by hash().
    static bool wellFormed(const QString &hash);
    // The operator's message for an unreadable stored password.
    static QString unreadableMessage(const Settings &settings);

    explicit PasswordCheck(Settings &settings);

    // Exact comparison: letter case counts, nothing is trimmed.
    bool matches(const QString &entered) const;
    // Whether an entry that matched is the default password every new
    // installation has, which the operator is then asked to change.
    static bool isDefault(const QString &entered);

    // Why a new password is refused, in the operator's words ending in
    // "nothing was changed."; empty when it may be set.
    static QString refusal(const QString &password);
    // Stores the hash of a new password in the settings, as an administrator
    // sets it at the terminal; false when the file cannot be written.
    static bool store(const QString &password, Settings &settings);
    // The same, and from now on this check takes the new password.
    bool change(const QString &password, Settings &settings);
    // The fewest characters a new password has.
    static constexpr int kMinimumLength = 8;

    static QString hash(const QString &password);
    static bool verify(const QString &entered, const QString &hash);

private:
    QString m_hash;
};

} // namespace wardlyn::shell
